#pragma once
#include <QAbstractTableModel>

namespace sw {

class WatchList;

// The watch list as the Folder Watcher tab shows it: one row per watch with
// its check box, six columns, and the status as the execution changes it.
// It follows the list's signals, which come after each change; its own row
// count moves only inside the begin/end calls, so a view never sees a row
// the model has not announced.
class WatchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SourcePath, ConvertTo, FileFilter, SubFolder, DestFormat, Status, ColumnCount };

    explicit WatchListModel(WatchList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check box of the first column.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The design widths of the columns.
    static int columnWidth(int column);

signals:
    // The user ticked or cleared a row's check box.
    void checkToggled(int row);

private:
    void onRowsInserted(int first, int last);
    void onRowRemoved(int index);
    void onRowChanged(qint64 id);

    WatchList& m_list;
    int m_rows = 0;
};

}  // namespace sw
