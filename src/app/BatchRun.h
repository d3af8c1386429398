#pragma once
#include "app/ManualList.h"
#include "convert/ConversionContext.h"

#include <QObject>
#include <QHash>
#include <QString>

#include <functional>

namespace sw {

// Converts the manual list: every checked row's files become jobs of the
// conversion service. Returns at once; finished() follows the last job.
class BatchRun : public QObject {
    Q_OBJECT
public:
    explicit BatchRun(ConversionContext& conversion, QObject* parent = nullptr);

    ManualSettings& Settings() { return m_conv.settings; }
    const ManualSettings& Settings() const { return m_conv.settings; }

    // Submits every checked row. False when the host cannot be had (nothing
    // is converted). The error list starts empty unless the caller has
    // recorded errors of its own for this run (the command line's argument
    // errors). When nothing was submitted, finished() has been sent already.
    bool RunManualBatch(const ManualList& list, bool clearErrors = true);

    // Jobs go to the sink instead of the service (a queue of other
    // machines); the run then needs no office here and ends at once.
    void SetJobSink(std::function<void(const ConversionJob&)> sink) { m_sink = std::move(sink); }

    // The option block for the format at a catalogue index from the current
    // settings.
    QString BuildOptionBlock(int formatIndex) const;

    // A batch is in progress.
    bool Busy() const { return m_running; }

    // Ends the running conversions and drops the rest.
    void RequestStop();

signals:
    // "(1/3) Converting a to b" and the like; empty when idle.
    void statusChanged(const QString& text);
    // The run is over; errors counts the files that failed.
    void finished(int errors);
    // One file of a row (its index in the list given to RunManualBatch) is
    // done: converted when message is empty. A row that yields no
    // conversion at all (no file found) reports its error with an empty
    // destination.
    void itemFinished(int row, const QString& destination, const QString& message);

private:
    void SubmitManualItem(const ManualItem& item);
    void SubmitFile(const ManualItem& item);
    void SubmitFolder(const ManualItem& item);
    void Submit(const QString& source, const QString& destination, const QString& code,
                const QString& options);
    // Logs a row's error that no job will report, and tells the row.
    void FailRow(const QString& message);
    void OnJobStarted(qint64 id, const QString& source, const QString& destination);
    void OnJobFinished(qint64 id, const QString& message);
    void OnServiceIdle();
    void FinishIfDone();

    ConversionContext& m_conv;
    std::function<void(const ConversionJob&)> m_sink;
    struct JobOfRow {
        int row = -1;
        QString destination;
    };
    QHash<qint64, JobOfRow> m_jobs;
    int m_row = -1;  // the row being submitted
    bool m_running = false;
    bool m_submitting = false;
    int m_submitted = 0;
    int m_started = 0;
    int m_errors = 0;
};

}  // namespace sw
