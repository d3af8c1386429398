/*
 * Runs each job in two stages on two threads of its own. OfficeStep on m_officeThread calls
 * BeginConversion, and its result comes back to the worker's thread. There the worker clears
 * m_officeBusy, raises m_outputBacklog and queues RunOutputStep on m_outputThread. The output
 * result returns the same way and is emitted as jobDone. m_officeBusy and m_outputBacklog are
 * changed only on the worker's thread, and QPointer checks skip the callbacks once the worker is
 * gone.
 */
#include "convert/ConversionWorker.h"

#include "base/Language.h"
#include "convert/SourceDeletion.h"
#include "engine/ConversionRequest.h"

#include <QPointer>

#include <exception>

namespace sw {

// The office side: owns the host, made on its own thread on first use and
// quit there when the thread ends.
class ConversionWorker::OfficeStep : public QObject {
public:
    explicit OfficeStep(HostFactory factory) : m_factory(std::move(factory)) {}
    ~OfficeStep() override
    {
        // The destructor runs from deleteLater when the office thread finishes, so the host is
        // released on the thread that made it.
        if (m_host)
            m_host->Release();
    }

    OfficeStageResult run(const ConversionJob& job, EngineContext context)
    {
        // The host is made on the first job, which runs on the office thread.
        if (!m_host)
            m_host = m_factory();
        context.host = m_host.get();
        // A job cancelled while it waited in the office thread's queue never reaches
        // BeginConversion.
        if (context.cancel.cancelled())
            return Stopped();
        try {
            return BeginConversion(context, job.source, job.destination, job.formatCode, job.options);
        } catch (const std::exception& e) {
            OfficeStageResult failed;
            failed.message = QString::fromUtf8(e.what());
            return failed;
        }
    }

    static OfficeStageResult Stopped()
    {
        OfficeStageResult stopped;
        stopped.message = Tr("the conversion was stopped");
        return stopped;
    }

private:
    HostFactory m_factory;
    std::unique_ptr<Host> m_host;
};

namespace {

QString RunOutputStep(const ConversionJob& job, const EngineContext& context,
                      const OfficeStageResult& office)
{
    // A successful office result that was cancelled afterwards is discarded; a failed one goes to
    // FinishConversion as it is.
    if (office.message.isEmpty() && context.cancel.cancelled()) {
        DiscardOfficeStage(office);
        return Tr("the conversion was stopped");
    }
    QString message = FinishConversion(context, office, job.destination, job.options);
    // The source is deleted only after FinishConversion reports success.
    if (message.isEmpty() && job.deleteSource)
        message = DeleteConvertedSource(job.source);
    return message;
}

}  // namespace

ConversionWorker::ConversionWorker(HostFactory hostFactory, QString lane, QObject* parent)
    : QObject(parent), m_office(new OfficeStep(std::move(hostFactory))), m_output(new QObject),
      m_lane(std::move(lane))
{
    m_office->moveToThread(&m_officeThread);
    m_output->moveToThread(&m_outputThread);
    // Neither object has a parent; each is deleted by deleteLater when its thread finishes.
    connect(&m_officeThread, &QThread::finished, m_office, &QObject::deleteLater);
    connect(&m_outputThread, &QThread::finished, m_output, &QObject::deleteLater);
    m_officeThread.start();
    m_outputThread.start();
}

ConversionWorker::~ConversionWorker()
{
    // Both threads are told to quit before either wait, so they wind down together.
    m_officeThread.quit();
    m_outputThread.quit();
    m_officeThread.wait();
    m_outputThread.wait();
}

void ConversionWorker::start(qint64 id, const ConversionJob& job, const EngineContext& jobContext)
{
    // This is set at once on the calling thread, so canTakeJob is false even before the office
    // step begins.
    m_officeBusy = true;
    EngineContext context = jobContext;
    context.spoolLane = m_lane;
    QPointer<ConversionWorker> self(this);
    // The job and context are captured by value for the office thread; the nested call returns the
    // result to the worker's own thread.
    QMetaObject::invokeMethod(m_office, [self, office = m_office, id, job, context] {
        const OfficeStageResult result = office->run(job, context);
        QMetaObject::invokeMethod(self, [self, id, job, context, result] {
            if (self)
                self->onOfficeStepDone(id, job, context, result);
        });
    });
}

void ConversionWorker::onOfficeStepDone(qint64 id, const ConversionJob& job,
                                        const EngineContext& context, const OfficeStageResult& office)
{
    m_officeBusy = false;
    // The backlog counts output steps queued or running. With one pending, canTakeJob still allows
    // a new job, whose office step can raise the count to 2.
    ++m_outputBacklog;
    QPointer<ConversionWorker> self(this);
    QMetaObject::invokeMethod(m_output, [self, id, job, context, office] {
        const QString message = RunOutputStep(job, context, office);
        QMetaObject::invokeMethod(self, [self, id, message, note = office.note] {
            if (self)
                self->onOutputStepDone(id, message, note);
        });
    });
    // This is emitted after the backlog rises, so the service's dispatch sees the up-to-date
    // canTakeJob.
    emit officeStepDone(id);
}

void ConversionWorker::onOutputStepDone(qint64 id, const QString& message, const QString& note)
{
    --m_outputBacklog;
    emit jobDone(id, message, note);
}

}  // namespace sw
