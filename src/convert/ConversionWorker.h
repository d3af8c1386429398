#pragma once
#include "convert/ConversionJob.h"
#include "engine/Driver.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace sw {

class OutputStep;

// One worker of the conversion service: its own office on one thread and
// its own Ghostscript stage on another, so the office renders the next job
// while Ghostscript writes the last one. Every call into it comes from the
// service on the main thread and returns at once; results come back as
// signals.
class ConversionWorker : public QObject {
    Q_OBJECT
public:
    using HostFactory = std::function<std::unique_ptr<Host>()>;

    // lane: a name of its own among the workers (its spool sub-folder).
    ConversionWorker(HostFactory hostFactory, QString lane, QObject* parent = nullptr);
    ~ConversionWorker() override;  // ends both threads; the office is quit

    // Queues the job's office step; its output step follows on its own.
    void start(qint64 id, const ConversionJob& job, const EngineContext& context);

    bool officeBusy() const { return m_officeBusy; }
    int outputBacklog() const { return m_outputBacklog; }
    // Takes no job now: the office is free and the output stage has room.
    bool canTakeJob() const { return !m_officeBusy && m_outputBacklog < 2; }
    bool idle() const { return !m_officeBusy && m_outputBacklog == 0; }

signals:
    // The office is free for the next job.
    void officeStepDone(qint64 id);
    // The job is over: empty message for success; note, when not empty, is
    // what the office step had to say besides (for the log).
    void jobDone(qint64 id, const QString& message, const QString& note);

private:
    class OfficeStep;
    void onOfficeStepDone(qint64 id, const ConversionJob& job, const EngineContext& context,
                          const OfficeStageResult& office);
    void onOutputStepDone(qint64 id, const QString& message, const QString& note);

    QThread m_officeThread;
    QThread m_outputThread;
    OfficeStep* m_office = nullptr;  // lives on m_officeThread
    QObject* m_output = nullptr;     // lives on m_outputThread
    QString m_lane;
    bool m_officeBusy = false;
    int m_outputBacklog = 0;
};

}  // namespace sw
