/*
 * Shows the manual list as a seven-column table over a QList of rows. Each row holds its item, an
 * id from a counter, the outcome of the last run and the destinations and messages of its files.
 * Rows come in through AddManualItem and can be checked, removed and sorted. A run goes through
 * startRun, then setFileOutcome for each file, then finishRun. When rows are sorted, persistent
 * indexes follow their rows by id. summaryChanged fires after adds, removals and check changes.
 */
#include "gui/ManualListModel.h"

#include "base/Language.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace sw {

namespace {

// The untranslated caption of one column, translated when the header is asked for, and its
// starting width in pixels.
struct ColumnInfo {
    const char* caption;
    int width;
};

// There is one entry per Column value, in enum order; ColumnCount fixes the size, so a new column
// needs an entry here.
constexpr ColumnInfo kColumns[ManualListModel::ColumnCount] = {
    {TrNoop("Source File"), 180}, {TrNoop("Convert to"), 180}, {TrNoop("Sub-Folder"), 180}, {TrNoop("Type"), 80},
    {TrNoop("Size"), 80},         {TrNoop("Modify Time"), 80}, {TrNoop("Result"), 100},
};

}  // namespace

ManualListModel::ManualListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ManualListModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ManualListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int ManualListModel::defaultColumnWidth(int column)
{
    // Any column outside the table falls back to 80.
    return column >= 0 && column < ColumnCount ? kColumns[column].width : 80;
}

QString ManualListModel::text(const Row& row, int column) const
{
    switch (column) {
    case SourceColumn: return row.item.sourcePath;
    case ConvertToColumn: return row.item.convertTo;
    // A mask of several lines shows on one, its patterns apart as typed.
    case SubFolderColumn: return SubFolderCaption(row.item.subFolderText).replace(u'\n', u';');
    case TypeColumn: return row.item.typeName;
    case SizeColumn: return row.item.sizeText;
    case TimeColumn: return row.item.modifyTime;
    // The result is empty for rows that had no part in the last run.
    case ResultColumn:
        switch (row.outcome) {
        case Outcome::None: return {};
        case Outcome::Waiting: return Tr("Waiting");
        case Outcome::Converted: return Tr("Converted");
        case Outcome::Failed: return Tr("Failed");
        }
    }
    // This is reached for column numbers outside the enum.
    return {};
}

QVariant ManualListModel::data(const QModelIndex& index, int role) const
{
    // The row bound rejects an index that outlived a removed row.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::CheckStateRole:
        if (index.column() == SourceColumn)
            return row.item.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
        // The tooltip shows failure messages first, then written destinations; a row with neither
        // shows its path, and only on the source cell.
        if (row.outcome == Outcome::Failed)
            return row.messages.join(u'\n');
        if (row.outcome == Outcome::Converted)
            return row.destinations.join(u'\n');
        return index.column() == SourceColumn ? row.item.sourcePath : QVariant();
    case Qt::ForegroundRole:
        if (index.column() == ResultColumn && row.outcome == Outcome::Failed)
            return QBrush(QColor(Qt::red));
        return {};
    default:
        return {};
    }
}

bool ManualListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != SourceColumn)
        return false;
    // Only Qt::Checked checks the row; any other value unchecks it. Going through setChecked gives
    // the same signals as the toolbar buttons.
    setChecked({index.row()}, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ManualListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == SourceColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ManualListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Tr(kColumns[section].caption);
}

void ManualListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // The ids under the persistent indexes are recorded before the sort, and each index is then
    // moved to the new row of its id. For example, if the row with id 5 moves from row 0 to row 2,
    // its indexes move to row 2 in the same column, so selection and current row follow the data.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qint64> idsBefore;
    for (const QModelIndex& index : before)
        idsBefore.append(m_rows.at(index.row()).id);

    // A stable sort keeps rows with equal text in their previous order. Numbers compare as text,
    // so "10" sorts before "9".
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        const int c = text(a, column).compare(text(b, column), Qt::CaseInsensitive);
        // Descending uses c > 0 rather than negating c < 0, so equal texts stay unordered and the
        // comparison stays strict.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOfId(idsBefore.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool ManualListModel::addItem(bool checked, const QString& sourcePath, const QString& rule, const QString& mask,
                              const QString& excludeWords, bool subFolders, QString* message)
{
    ManualList added;
    // AddManualItem fills a fresh list; the new row takes that list's first entry.
    if (!AddManualItem(added, checked, sourcePath, rule, mask, excludeWords, subFolders, message))
        return false;
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // Ids come from m_nextId and are never reused, so a result for a deleted row cannot land on a
    // newer row.
    m_rows.append({added.first(), m_nextId++, Outcome::None, {}, {}});
    endInsertRows();
    emit summaryChanged();
    return true;
}

void ManualListModel::setChecked(const QList<int>& rows, bool checked)
{
    bool any = false;
    for (const int row : rows) {
        // Rows out of range or already in the wanted state are skipped and send no signal.
        if (row < 0 || row >= m_rows.size() || m_rows[row].item.checked == checked)
            continue;
        m_rows[row].item.checked = checked;
        const QModelIndex cell = index(row, SourceColumn);
        emit dataChanged(cell, cell, {Qt::CheckStateRole});
        any = true;
    }
    // One summaryChanged is sent for the whole call, however many rows changed.
    if (any)
        emit summaryChanged();
}

void ManualListModel::removeRowsAt(QList<int> rows)
{
    // From the last row up, so that the indexes still to come stay valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Duplicates are dropped after the sort so a row is not removed twice, which would remove its
    // neighbour. For example, {2, 5, 2} becomes {5, 2, 2} and then {5, 2}.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool any = false;
    for (const int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        // Each row is removed with its own begin/end pair, because the rows need not be next to
        // each other.
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        any = true;
    }
    if (any)
        emit summaryChanged();
}

ManualList ManualListModel::items() const
{
    ManualList list;
    list.reserve(m_rows.size());
    for (const Row& row : m_rows)
        list.append(row.item);
    return list;
}

int ManualListModel::rowOfId(qint64 id) const
{
    // This is a linear search; it returns -1 once the row is gone.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return int(i);
    return -1;
}

int ManualListModel::checkedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.item.checked; }));
}

void ManualListModel::rowChanged(int row)
{
    // Every cell of the row is refreshed, because the result cell and the tooltips all depend on
    // the outcome.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole, Qt::ToolTipRole});
}

void ManualListModel::startRun()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        // Unchecked rows drop any earlier result, so after the run they show a blank result.
        row.outcome = row.item.checked ? Outcome::Waiting : Outcome::None;
        row.destinations.clear();
        row.messages.clear();
        rowChanged(int(i));
    }
}

void ManualListModel::setFileOutcome(qint64 id, const QString& destination, const QString& message)
{
    const int index = rowOfId(id);
    if (index < 0)
        return;  // deleted meanwhile
    Row& row = m_rows[index];
    // An empty message counts as converted. A row that has already failed stays failed even when
    // later files succeed: for a folder row of three files whose second fails, the row shows
    // Failed and its destinations hold the other two.
    if (message.isEmpty()) {
        row.destinations.append(destination);
        if (row.outcome != Outcome::Failed)
            row.outcome = Outcome::Converted;
    } else {
        row.messages.append(message);
        row.outcome = Outcome::Failed;
    }
    rowChanged(index);
}

void ManualListModel::finishRun()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Rows still waiting produced no file, so they go back to blank; Converted and Failed rows
        // are left as they are.
        if (m_rows.at(i).outcome != Outcome::Waiting)
            continue;
        m_rows[i].outcome = Outcome::None;
        rowChanged(int(i));
    }
}

}  // namespace sw
