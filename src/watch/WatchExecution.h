#pragma once
#include "watch/ChangeRecord.h"
#include "watch/PollTree.h"
#include "watch/WatchList.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <list>

namespace sw {

struct ConversionContext;
class TFileSystemWatcher;

// Runs the watch list: one monitor per started row, the queue of the files
// they report, and the hand-over of each settled file to the conversion
// service, from a timer of the event loop. A file
// is converted once it has settled: no change reported for the quiet time
// ("Watch Quiet Time") and no writer holding it open. Every change restarts
// its quiet time; a change that arrives while it is being converted queues
// it once more, so the destination always ends with the final content.
class WatchExecution : public QObject {
    Q_OBJECT
public:
    WatchExecution(ConversionContext& conversion, WatchList& list, QObject* parent = nullptr);
    ~WatchExecution() override;

    bool StartWatchEntry(WatchEntry& row);
    void StartAllWatches();
    void StopWatchEntry(WatchEntry& row);
    // Selected, checked and running rows only.
    void StopSelectedWatches();
    void StopAllWatches();
    // Stops and removes the selected rows; their queued files are dropped.
    void DeleteSelectedRows();
    void CheckSelectedRows(bool checked);

    // The monitors' handler: additions, renames and finished writes are
    // queued, one entry per file however often it changes.
    void QueueWatchEvent(TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                         const QString& oldName);
    int QueuedCount() const { return int(m_queue.size()); }
    // Files handed to the conversion service and not yet back.
    bool Handling() const { return !m_jobs.isEmpty(); }

    // Handles the first settled file in arrival order. False when nothing
    // was taken (nothing settled yet, shutting down).
    bool ProcessWatchQueue();

    // The longest wait for a writer that keeps a file open (five minutes);
    // the file is then converted anyway.
    void SetLockWaitLimitMs(int ms) { m_lockWaitLimitMs = ms; }
    // How long a file must rest before it counts as settled ("Watch Quiet
    // Time" of set.ini).
    void SetQuietTimeMs(int ms) { m_quietTimeMs = ms; }
    int QuietTimeMs() const;
    // How monitors started from now on watch their folders ("Watch Polling",
    // "Watch Poll Interval" of set.ini).
    void SetPolling(TWatchPolling polling, int intervalMs)
    {
        m_polling = polling;
        m_pollIntervalMs = intervalMs;
    }

signals:
    // A row's state or status text changed.
    void rowChanged(qint64 rowId);
    // A row's monitor watches its folder now, the way how says.
    void rowWatching(qint64 rowId, const QString& folder, const QString& how);
    // A queued file has been dealt with (converted, failed, skipped or dropped).
    void fileHandled(const QString& path);

private:
    struct TWatchResultNode {
        QString path;
        qint64 rowId = 0;
        qint64 dueAt = 0;       // on m_clock: when it will have been quiet long enough
        qint64 heldSince = -1;  // on m_clock: first found open for writing once due
    };
    using Queue = std::list<TWatchResultNode>;

    static QString NodeKey(qint64 rowId, const QString& path);
    void Enqueue(const QString& path, qint64 rowId, qint64 dueAt);
    Queue::iterator NextSettled();
    void ScheduleQueue(int delayMs);
    void ScheduleNextDue();
    // True when the file went to the conversion service.
    bool HandleWatchEvent(const QString& path, qint64 rowId, const QString& key);
    bool SubmitWatchedFile(const QString& path, qint64 rowId, const QString& key);
    void OnJobFinished(qint64 id, const QString& message);
    void SetRowState(qint64 rowId, WatchState state, const QString& path = QString());
    void LogFileError(const QString& path, const QString& reason);
    // The option block of a row's file: the run's settings, with the row's
    // own over them.
    QString RowOptionBlock(const WatchEntry& row, int formatIndex, QString& error) const;

    ConversionContext& m_conv;
    WatchList& m_list;
    Queue m_queue;                           // arrival order
    QHash<QString, Queue::iterator> m_queued;  // by NodeKey
    QElapsedTimer m_clock;
    QTimer m_idleTimer;
    struct InFlight {
        QString key;
        QString path;
        qint64 rowId = 0;
        qint64 changedAt = -1;  // on m_clock: written to again while converting
    };
    QHash<qint64, InFlight> m_jobs;     // by job id
    QHash<QString, qint64> m_inFlight;  // job id by NodeKey
    int m_quietTimeMs = 2000;
    int m_lockWaitLimitMs = 300000;
    TWatchPolling m_polling = TWatchPolling::Auto;
    int m_pollIntervalMs = 3000;
};

}  // namespace sw
