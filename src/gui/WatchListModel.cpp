/*
 * Presents a WatchList as a flat six-column table. The model keeps its own row count, which starts
 * at the list's size and moves only inside begin/end insert and remove calls driven by the list's
 * signals, while cell values are read live from the list's rows. Ticking the first column's check
 * box writes the row's Checked flag, announces it through the list's rowChanged signal, which
 * repaints it here, and then emits checkToggled.
 */
#include "gui/WatchListModel.h"

#include "base/Language.h"
#include "watch/WatchList.h"

namespace sw {

WatchListModel::WatchListModel(WatchList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_rows(int(list.Rows.size()))
{
    connect(&m_list, &WatchList::rowsInserted, this, &WatchListModel::onRowsInserted);
    connect(&m_list, &WatchList::rowRemoved, this, &WatchListModel::onRowRemoved);
    connect(&m_list, &WatchList::rowChanged, this, &WatchListModel::onRowChanged);
}

int WatchListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_rows;
}

int WatchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int WatchListModel::columnWidth(int column)
{
    // A column out of range gets 100, so columnWidth(6) gives 100.
    static const int widths[ColumnCount] = {190, 250, 150, 70, 100, 128};
    return column >= 0 && column < ColumnCount ? widths[column] : 100;
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const
{
    // Between a change of the list and its announcement the two may differ.
    if (!index.isValid() || index.row() >= m_list.Rows.size())
        return {};
    // Only the source path column carries the check box.
    const WatchEntry& row = m_list.Rows[index.row()];
    if (role == Qt::CheckStateRole && index.column() == SourcePath)
        return row.Checked ? Qt::Checked : Qt::Unchecked;
    // The tooltip shows the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case SourcePath:
        return row.SourcePath;
    case ConvertTo:
        return row.ConvertTo;
    case FileFilter:
        return row.FileFilterText;
    case SubFolder:
        // Tr runs at each call, so a language change shows at the next repaint.
        return row.WatchSubFolders() ? Tr("Yes") : Tr("No");
    case DestFormat:
        return row.DestFormatText;
    case Status:
        return row.StatusText();
    default:
        return {};
    }
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SourcePath:
        return Tr("Source Path");
    case ConvertTo:
        return Tr("Convert to");
    case FileFilter:
        return Tr("File Filter");
    case SubFolder:
        return Tr("Sub-Folder");
    case DestFormat:
        return Tr("Destination Format");
    case Status:
        return Tr("Status");
    default:
        return {};
    }
}

Qt::ItemFlags WatchListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == SourcePath)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool WatchListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only a check state on the first column of a row still in the list is accepted.
    if (role != Qt::CheckStateRole || index.column() != SourcePath || index.row() >= m_list.Rows.size())
        return false;
    WatchEntry& row = m_list.Rows[index.row()];
    // Any state but Checked, partial included, clears the flag.
    const bool checked = value.toInt() == Qt::Checked;
    // An unchanged state returns true without signals, so nothing is saved.
    if (row.Checked == checked)
        return true;
    // Like "Check" and "Uncheck": no watch starts or stops.
    row.Checked = checked;
    // Going through the list repaints the row via onRowChanged; checkToggled then lets the tab
    // save.
    emit m_list.rowChanged(row.Id);
    emit checkToggled(index.row());
    return true;
}

void WatchListModel::onRowsInserted(int first, int last)
{
    beginInsertRows(QModelIndex(), first, last);
    // Rows 3 to 4 inserted add 4 - 3 + 1 = 2.
    m_rows += last - first + 1;
    endInsertRows();
}

void WatchListModel::onRowRemoved(int index)
{
    beginRemoveRows(QModelIndex(), index, index);
    --m_rows;
    endRemoveRows();
}

void WatchListModel::onRowChanged(qint64 id)
{
    const int row = m_list.IndexOfId(id);
    // The id may be gone (-1) or belong to a row not yet announced.
    if (row < 0 || row >= m_rows)
        return;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

}  // namespace sw
