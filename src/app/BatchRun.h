#pragma once
#include "app/ManualList.h"
#include "convert/ConversionContext.h"

#include <QObject>
#include <QSet>
#include <QString>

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

private:
    void SubmitManualItem(const ManualItem& item);
    void SubmitFile(const ManualItem& item);
    void SubmitFolder(const ManualItem& item);
    void Submit(const QString& source, const QString& destination, const QString& code,
                const QString& options);
    void OnJobStarted(qint64 id, const QString& source, const QString& destination);
    void OnJobFinished(qint64 id, const QString& message);
    void FinishIfDone();

    ConversionContext& m_conv;
    QSet<qint64> m_jobs;
    bool m_running = false;
    bool m_submitting = false;
    int m_submitted = 0;
    int m_started = 0;
    int m_errors = 0;
};

}  // namespace sw
