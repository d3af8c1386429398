#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace sw {

class TFileSystemWatcher;

enum class WatchState { Idle, Watching, Converting };

// One row of the watch list.
struct WatchEntry {
    qint64 Id = 0;  // unique within its list; how queued files find their row
    bool Checked = true;
    bool Selected = false;
    QString SourcePath;
    QString ConvertTo;       // the destination rule text
    QString FileFilterText;  // filters, or "<-" exclude words "->" filters
    QString SubFolderText;   // "Yes" or "No"
    QString DestFormatText;  // catalogue entry text, "-1=PDF Files(*.pdf)"
    // "NAME=VALUE" output format settings of this row over the run's own;
    // a password is stored only as "@FILE", the file it is read from.
    QStringList Settings;
    WatchState State = WatchState::Idle;
    QString ConvertingPath;
    std::shared_ptr<TFileSystemWatcher> Monitor;

    QString Filters() const;
    QString ExcludeWords() const;
    bool WatchSubFolders() const { return SubFolderText == QLatin1String("Yes"); }
    // "idle", "watching", or "converting" + " " + the path (translated).
    QString StatusText() const;
};

// The watch list. Whoever changes Rows announces it with the signals, so
// that the windows can follow.
class WatchList : public QObject {
    Q_OBJECT
public:
    QList<WatchEntry> Rows;
    int FocusedIndex = -1;
    qint64 NextId = 1;

    int IndexOfId(qint64 id) const;
    WatchEntry* FindById(qint64 id);

signals:
    void rowsInserted(int first, int last);
    void rowRemoved(int index);
    // Its fields, its state or its status text.
    void rowChanged(qint64 id);
};

// The "File Filter" column: the filters alone when there are no exclude
// words, else "<-" words "->" filters.
QString EncodeFileFilterText(const QString& filters, const QString& excludeWords);
QString DecodeFilters(const QString& fileFilterText);
QString DecodeExcludeWords(const QString& fileFilterText);

// The stored sub-folder text of a given one: "Yes" for "Yes" (or the
// translated Yes), "No" for anything else.
QString NormaliseSubFolderText(const QString& text);

QString WatchListFilePath(const QString& dataDir);  // dataDir + "/watcher.ini"

// Appends the rows of the file to the list. A missing or unreadable file
// adds nothing; a damaged one adds the rows read before the damage.
void LoadWatchList(const QString& filePath, WatchList& list);
// Row settings follow the records under "[Row Settings]" as lines of the
// row number and the assignment, so readers that know only the records
// skip them.
// Replaces the file atomically. False when it could not be written.
bool SaveWatchList(const QString& filePath, const WatchList& list);

// Appends an idle row; it becomes the focused and the only selected row.
WatchEntry& AddWatchEntry(WatchList& list, bool checked, const QString& sourcePath, const QString& rule,
                          const QString& filters, const QString& excludeWords, const QString& subFolderText,
                          const QString& formatText);
void UpdateWatchEntry(WatchEntry& row, bool checked, const QString& sourcePath, const QString& rule,
                      const QString& filters, const QString& excludeWords, const QString& subFolderText,
                      const QString& formatText);

// The checks of the watch editor's OK: empty when the values may be stored,
// else the message ("Source File Path can not be empty!", ...).
QString CheckWatchValues(const QString& sourcePath, const QString& rule);

}  // namespace sw
