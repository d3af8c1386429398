#pragma once
#include "app/ManualList.h"

#include <QAbstractTableModel>
#include <QList>

namespace sw {

// The manual list as a table: the rows the batch run converts, each with a
// check box, its texts and the outcome of its last conversion. Rows keep an
// id of their own, so that results of a run still find their row after the
// list was sorted or rows were deleted meanwhile.
class ManualListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SourceColumn, ConvertToColumn, SubFolderColumn, TypeColumn, SizeColumn, TimeColumn,
                  ResultColumn, ColumnCount };
    enum class Outcome { None, Waiting, Converted, Failed };

    explicit ManualListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Case-insensitive text order of the column (sizes and times as text).
    void sort(int column, Qt::SortOrder order) override;

    // The widths the columns start with.
    static int defaultColumnWidth(int column);

    // Appends a row (AddManualItem's checks); false with its message, if any.
    bool addItem(bool checked, const QString& sourcePath, const QString& rule, const QString& mask,
                 const QString& excludeWords, bool subFolders, QString* message = nullptr);
    void setChecked(const QList<int>& rows, bool checked);
    void removeRowsAt(QList<int> rows);

    const ManualItem& item(int row) const { return m_rows.at(row).item; }
    ManualList items() const;
    qint64 rowId(int row) const { return m_rows.at(row).id; }
    int rowOfId(qint64 id) const;
    int checkedCount() const;

    Outcome outcome(int row) const { return m_rows.at(row).outcome; }
    QString outcomeMessage(int row) const { return m_rows.at(row).messages.join(u'\n'); }
    // Destinations written by the row's last run, in the order they came.
    QStringList destinations(int row) const { return m_rows.at(row).destinations; }

    // A run starts: its checked rows wait, the others forget earlier results.
    void startRun();
    // One file of a row is done (empty message: converted).
    void setFileOutcome(qint64 id, const QString& destination, const QString& message);
    // The run is over: rows still waiting had nothing done.
    void finishRun();

signals:
    // Rows were added, removed, checked or unchecked.
    void summaryChanged();

private:
    struct Row {
        ManualItem item;
        qint64 id = 0;
        Outcome outcome = Outcome::None;
        QStringList destinations;
        QStringList messages;
    };

    QString text(const Row& row, int column) const;
    void rowChanged(int row);

    QList<Row> m_rows;
    qint64 m_nextId = 1;
};

}  // namespace sw
