/*
 * Queues conversion jobs and hands them to up to four ConversionWorker objects, all on the calling
 * thread. submit appends a job and calls dispatch. dispatch skips any job whose destination is
 * held by a running job or by one it has just started, then gets a worker from freeWorker and
 * starts the job through startJob. Each worker's jobDone reaches onJobDone, which logs the result,
 * frees the destination and dispatches again. m_done, m_total and m_errors count one run and are
 * reset in finishRunIfIdle once the queue and m_running are both empty.
 */
#include "convert/ConversionService.h"

#include "base/Language.h"
#include "convert/ConversionLog.h"
#include "engine/OfficeHost.h"
#include "gspipe/Ghostscript.h"

namespace sw {

ConversionService::ConversionService(ConversionLog& log, QObject* parent)
    : ConversionService(log, &MakeOfficeHost, parent)
{
}

ConversionService::ConversionService(ConversionLog& log, ConversionWorker::HostFactory hostFactory,
                                     QObject* parent)
    : QObject(parent), m_log(log), m_hostFactory(std::move(hostFactory))
{
    // Going through setSettings locates Ghostscript from the default settings before any job can
    // start.
    setSettings(ServiceSettings());
}

ConversionService::~ConversionService()
{
    releaseWorkers();
}

void ConversionService::releaseWorkers()
{
    m_queue.clear();
    // Running calls are cancelled before m_workers.clear() destroys the workers, whose destructors
    // quit and wait for their threads.
    for (Running& running : m_running)
        running.cancel.cancel();
    m_workers.clear();
    // The running jobs are dropped without passing through onJobDone, so no jobFinished or
    // runFinished is emitted for them.
    m_running.clear();
    m_busyDestinations.clear();
}

void ConversionService::setSettings(const ServiceSettings& settings)
{
    m_settings = settings;
    m_ghostscriptPath = LocateGhostscriptConsole(settings.ghostscriptPath);
    // Dispatching here lets a raised worker count start queued jobs at once.
    dispatch();
}

qint64 ConversionService::submit(const ConversionJob& job)
{
    // Ids start at 1 and keep growing for the life of the service; they are not reset per run.
    const qint64 id = m_nextId++;
    m_queue.append({id, job});
    ++m_total;
    emit progress(m_done, m_total, QString());
    dispatch();
    return id;
}

void ConversionService::stop()
{
    // Both queued and running jobs count: one running and two queued give the "3 files" line.
    const int notConverted = m_queue.size() + m_running.size();
    m_queue.clear();
    for (Running& running : m_running)
        running.cancel.cancel();
    // One line for the run rather than one per file: with several workers
    // the files that happened to be running are no different from those
    // that were still queued.
    if (notConverted > 0) {
        m_log.AddErrorLine(TrFormat("The run was stopped: %d files were not converted",
                                    {QString::number(notConverted)}));
        // onJobDone adds no error for a cancelled job, so each file is counted once.
        m_errors += notConverted;
    }
    // Running jobs still end through onJobDone and raise m_done, so progress still reaches the
    // total. Example: done 2, running 1, queued 5 gives a total of 3.
    m_total = m_done + m_running.size();
    emit progress(m_done, m_total, QString());
    // With nothing running, the run ends here; otherwise the last onJobDone ends it.
    finishRunIfIdle();
}

EngineContext ConversionService::contextFor(const CancelToken& cancel) const
{
    EngineContext context;
    context.limits = m_settings.limits;
    context.ghostscriptPath = m_ghostscriptPath;
    context.cancel = cancel;
    return context;
}

ConversionWorker* ConversionService::freeWorker()
{
    const int wanted = m_settings.Workers();
    // Workers beyond a lowered count take no more jobs and go once idle.
    for (size_t i = m_workers.size(); i-- > size_t(wanted);)
        if (m_workers[i]->idle())
            m_workers.erase(m_workers.begin() + qsizetype(i));
    // Only the first wanted workers take jobs; busy ones above the count finish their current
    // work.
    for (size_t i = 0; i < m_workers.size() && i < size_t(wanted); ++i)
        if (m_workers[i]->canTakeJob())
            return m_workers[i].get();
    if (int(m_workers.size()) >= wanted)
        return nullptr;
    // m_nextWorker only grows, so a new worker never reuses the lane name of one that was removed.
    auto worker = std::make_unique<ConversionWorker>(m_hostFactory,
                                                     QStringLiteral("w%1").arg(m_nextWorker++));
    // canTakeJob may turn true once the office step ends, while the output step still runs.
    connect(worker.get(), &ConversionWorker::officeStepDone, this, [this] { dispatch(); });
    connect(worker.get(), &ConversionWorker::jobDone, this, &ConversionService::onJobDone);
    m_workers.push_back(std::move(worker));
    return m_workers.back().get();
}

void ConversionService::dispatch()
{
    // Jobs run in list order, except that one whose destination an earlier
    // job still writes (or will write) waits for it.
    QSet<QString> heldBack = m_busyDestinations;
    // i advances only on a skip, because takeAt already moves the next job to index i.
    for (qsizetype i = 0; i < m_queue.size();) {
        const QString& destination = m_queue.at(i).job.destination;
        if (heldBack.contains(destination)) {
            ++i;
            continue;
        }
        ConversionWorker* worker = freeWorker();
        // No worker is free, so no later job could start either.
        if (!worker)
            return;
        const Queued queued = m_queue.takeAt(i);
        // A later job in this same pass for the same destination must wait behind this one.
        heldBack.insert(destination);
        startJob(queued, worker);
    }
}

void ConversionService::startJob(const Queued& queued, ConversionWorker* worker)
{
    // The token kept in m_running is the one stop() cancels; the worker's context is built from
    // it.
    Running running{queued.job, CancelToken(), worker};
    m_running.insert(queued.id, running);
    m_busyDestinations.insert(queued.job.destination);
    emit jobStarted(queued.id, queued.job.source, queued.job.destination);
    emit progress(m_done, m_total, queued.job.source);
    worker->start(queued.id, queued.job, contextFor(running.cancel));
}

void ConversionService::onJobDone(qint64 id, const QString& message, const QString& note)
{
    const auto it = m_running.constFind(id);
    // Ids no longer in m_running, for example after releaseWorkers, are ignored.
    if (it == m_running.constEnd())
        return;
    // The job is copied and the cancel flag read before erase invalidates the iterator.
    const ConversionJob job = it->job;
    const bool stopped = it->cancel.cancelled();
    m_running.erase(it);
    m_busyDestinations.remove(job.destination);
    ++m_done;
    // For a stopped job, notes and errors are left out because stop() has already logged one line
    // for the run; a success is still logged.
    if (!note.isEmpty() && !stopped)
        m_log.AddNoteLine(job.source, note);
    if (message.isEmpty()) {
        m_log.AddSuccessLine(job.source, job.destination);
    } else if (!stopped) {
        ++m_errors;
        m_log.AddErrorLine(
            TrFormat("Error, Cann't convert %s! Error Reason is %s", {job.source, message}));
    }
    emit jobFinished(id, message);
    emit progress(m_done, m_total, QString());
    dispatch();
    finishRunIfIdle();
}

void ConversionService::finishRunIfIdle()
{
    if (!idle())
        return;
    // The counters are reset before the emit, so a handler that submits starts a fresh run.
    const int errors = m_errors;
    m_done = m_total = m_errors = 0;
    emit runFinished(errors);
}

}  // namespace sw
