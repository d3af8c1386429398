#include "app/RedisWorker.h"

#include "app/AppContext.h"
#include "app/RunReport.h"
#include "base/Language.h"
#include "base/Shutdown.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <algorithm>

namespace sw {

namespace {

constexpr int kReadBlockMs = 500;
constexpr int kIdlePollMs = 100;
constexpr int kFirstBackoffMs = 500;
constexpr int kMaxBackoffMs = 10000;
constexpr int kMaxClaimRounds = 10;

QByteArray ConsumerName()
{
    return (QSysInfo::machineHostName() + u':' + QString::number(QCoreApplication::applicationPid())).toUtf8();
}

bool IsPdf(const QString& path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// Pages of a finished output: a PDF's page objects, else its page files.
int OutputPages(const QString& destination)
{
    const QStringList outputs = OutputFilesOf(destination);
    if (outputs.size() == 1 && IsPdf(outputs.first()))
        return PdfPageCount(outputs.first());
    return outputs.isEmpty() ? -1 : int(outputs.size());
}

}  // namespace

RedisWorker::RedisWorker(AppContext& ctx, const RedisUrl& url, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_redis(url, ctx.settings.redisPasswordFile), m_stream(url.stream.toUtf8()),
      m_consumer(ConsumerName()), m_claimAfterMs(ctx.settings.redisClaimAfter * 1000)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RedisWorker::Tick);
    connect(&m_ctx.conversion.service, &ConversionService::jobFinished, this, &RedisWorker::OnJobFinished);
}

void RedisWorker::Start()
{
    m_ctx.log.AddLogLine(TrFormat("Worker %s takes jobs of %s", {Consumer(), m_redis.Url().Text()}));
    m_timer.start(0);
}

void RedisWorker::Stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_ctx.log.AddLogLine(TrFormat("Worker %s stops after its %d running jobs",
                                  {Consumer(), QString::number(m_running.size())}));
    FinishIfDone();
}

int RedisWorker::FreeSlots() const
{
    // One job beyond the workers is already waiting when a worker's office
    // is done and only its Ghostscript step is left.
    return m_ctx.conversion.service.settings().Workers() + 1 - int(m_running.size());
}

void RedisWorker::Tick()
{
    if (m_finished)
        return;
    if (EnsureConnected()) {
        PostResults();
        // While stopping too: the jobs still running must not look abandoned.
        if (m_redis.Connected() && (!m_sinceRefresh.isValid() || m_sinceRefresh.hasExpired(m_claimAfterMs / 3)))
            RefreshHeld();
    }
    FinishIfDone();
    if (m_finished)
        return;
    bool again = false;
    if (!m_stopping && m_redis.Connected()) {
        if (!m_sinceClaim.isValid() || m_sinceClaim.hasExpired(std::min(m_claimAfterMs / 2, 10000)))
            ClaimStale();
        if (m_redis.Connected() && FreeSlots() > 0)
            again = ReadNew();
    }
    m_timer.start(again ? 0 : kIdlePollMs);
}

bool RedisWorker::EnsureConnected()
{
    if (m_redis.Connected())
        return true;
    if (m_sinceAttempt.isValid() && !m_sinceAttempt.hasExpired(m_backoffMs))
        return false;
    m_sinceAttempt.start();
    QString error = m_redis.Connect();
    if (error.isEmpty())
        error = CreateConsumerGroup(m_redis, m_stream, kRedisGroup, "$");
    if (!error.isEmpty()) {
        ConnectionLost(error);
        return false;
    }
    if (m_lossReported)
        m_ctx.log.AddLogLine(TrFormat("Connected again to %s", {m_redis.Url().Text()}));
    m_lossReported = false;
    m_backoffMs = 0;
    // Whatever was missed while away: silent workers, and our own jobs'
    // idle time.
    m_sinceClaim.invalidate();
    m_sinceRefresh.invalidate();
    return true;
}

void RedisWorker::ConnectionLost(const QString& reason)
{
    m_redis.Close();
    m_backoffMs = m_backoffMs == 0 ? kFirstBackoffMs : std::min(m_backoffMs * 2, kMaxBackoffMs);
    m_sinceAttempt.start();
    // One line per loss, not one per retry.
    if (!m_lossReported)
        m_ctx.log.AddErrorLine(TrFormat("Error, %s; trying again, the running jobs go on", {reason}));
    m_lossReported = true;
}

bool RedisWorker::Send(const RedisArguments& arguments, RedisValue& reply)
{
    const QString error = m_redis.Command(arguments, reply);
    if (error.isEmpty())
        return true;
    ConnectionLost(error);
    return false;
}

// The result first, the acknowledgement second: a loss in between posts the
// result twice (readers keep the first), never a job acknowledged without
// its result.
void RedisWorker::PostResults()
{
    while (!m_unposted.isEmpty() && m_redis.Connected()) {
        const RedisResult& result = m_unposted.first();
        RedisValue reply;
        if (!Send(XAddArguments(m_stream + ":results", ResultFields(result)), reply))
            return;
        if (reply.IsError()) {
            ConnectionLost(QString::fromUtf8(reply.text));
            return;
        }
        const QByteArray entry = result.entry.toUtf8();
        if (!Send({"XACK", m_stream, kRedisGroup, entry}, reply))
            return;
        m_held.remove(entry);
        m_unposted.removeFirst();
    }
}

// Claiming with no minimum idle time resets the idle time of our own
// entries, so long jobs are not taken over by the other workers.
void RedisWorker::RefreshHeld()
{
    m_sinceRefresh.start();
    if (m_held.isEmpty())
        return;
    RedisArguments arguments{"XCLAIM", m_stream, kRedisGroup, m_consumer, "0"};
    for (const QByteArray& entry : std::as_const(m_held))
        arguments << entry;
    arguments << "JUSTID";
    RedisValue reply;
    Send(arguments, reply);
}

void RedisWorker::ClaimStale()
{
    m_sinceClaim.start();
    QByteArray cursor = "0-0";
    for (int round = 0; round < kMaxClaimRounds && FreeSlots() > 0 && m_redis.Connected(); ++round) {
        RedisValue reply;
        if (!Send({"XAUTOCLAIM", m_stream, kRedisGroup, m_consumer, QByteArray::number(m_claimAfterMs), cursor,
                   "COUNT", QByteArray::number(FreeSlots())},
                  reply))
            return;
        if (reply.IsError()) {
            m_ctx.log.AddErrorLine(TrFormat("Error, %s", {QString::fromUtf8(reply.text)}));
            return;
        }
        const qsizetype before = m_held.size();
        TakeEntries(reply.At(1));
        if (m_held.size() > before)
            m_ctx.log.AddLogLine(TrFormat("Took over %d jobs of a silent worker",
                                          {QString::number(m_held.size() - before)}));
        cursor = reply.At(0).text;
        if (cursor.isEmpty() || cursor == "0-0")
            return;
    }
}

bool RedisWorker::ReadNew()
{
    // Waiting on the server holds up this thread, so only an idle worker
    // waits; a busy one must be free to report a finished job at once.
    const bool wait = m_running.isEmpty();
    RedisArguments arguments{"XREADGROUP", "GROUP", kRedisGroup, m_consumer, "COUNT", QByteArray::number(FreeSlots())};
    if (wait)
        arguments << "BLOCK" << QByteArray::number(kReadBlockMs);
    arguments << "STREAMS" << m_stream << ">";
    RedisValue reply;
    if (!Send(arguments, reply))
        return false;
    if (reply.IsError()) {
        // The group is gone (the server lost its data): make it anew.
        m_ctx.log.AddErrorLine(TrFormat("Error, %s", {QString::fromUtf8(reply.text)}));
        if (reply.text.startsWith("NOGROUP"))
            CreateConsumerGroup(m_redis, m_stream, kRedisGroup, "$");
        return false;
    }
    // [[stream, [[id, [field, value, ...]], ...]]], Nil after the timeout.
    const qsizetype before = m_held.size();
    TakeEntries(reply.At(0).At(1));
    return wait || m_held.size() > before;
}

void RedisWorker::TakeEntries(const RedisValue& entries)
{
    for (const RedisValue& entry : entries.elements) {
        const QByteArray id = entry.At(0).text;
        // A deleted entry has no fields left; nothing to run.
        if (id.isEmpty() || m_held.contains(id) || !entry.At(1).IsArray())
            continue;
        TakeEntry(id, FieldsOf(entry.At(1)));
    }
}

void RedisWorker::TakeEntry(const QByteArray& entry, const RedisFields& fields)
{
    m_held.insert(entry);
    RedisJob job;
    ConversionJob conversion;
    QString error = ReadJobFields(fields, m_ctx.catalogue, job);
    if (error.isEmpty())
        error = MakeConversionJob(job, conversion);
    if (!error.isEmpty()) {
        RedisResult result;
        result.id = job.id.isEmpty() ? QStringLiteral("entry:") + QString::fromUtf8(entry) : job.id;
        result.source = job.source;
        result.destination = job.destination;
        result.message = error;
        result.worker = Consumer();
        result.entry = QString::fromUtf8(entry);
        m_ctx.log.AddErrorLine(TrFormat("Error, job %s of %s: %s", {result.id, m_redis.Url().Text(), error}));
        m_unposted.append(result);
        return;
    }
    Held held{job, entry, {}};
    held.clock.start();
    m_running.insert(m_ctx.conversion.service.submit(conversion), held);
}

void RedisWorker::OnJobFinished(qint64 id, const QString& message)
{
    const auto it = m_running.constFind(id);
    if (it == m_running.constEnd())
        return;
    // A second signal cut the job short: it was not done, so it is neither
    // answered nor acknowledged, and another worker runs it.
    if (!message.isEmpty() && ShutdownRequested()) {
        m_held.remove(it->entry);
        m_running.erase(it);
        FinishIfDone();
        return;
    }
    RedisResult result;
    result.id = it->job.id;
    result.source = it->job.source;
    result.destination = it->job.destination;
    result.ok = message.isEmpty();
    result.message = message.trimmed();
    result.pages = result.ok ? OutputPages(result.destination) : -1;
    result.seconds = it->clock.elapsed() / 1000.0;
    result.worker = Consumer();
    result.entry = QString::fromUtf8(it->entry);
    m_running.erase(it);
    m_unposted.append(result);
    if (m_redis.Connected())
        PostResults();
    FinishIfDone();
    // A slot is free: the next job now, not after the idle pause.
    if (!m_finished && m_redis.Connected())
        m_timer.start(0);
}

void RedisWorker::FinishIfDone()
{
    if (!m_stopping || m_finished || !m_running.isEmpty())
        return;
    if (!m_unposted.isEmpty() && (m_redis.Connected() || !m_lossReported))
        return;
    // Redis is away: what is not acknowledged runs again on another worker.
    if (!m_unposted.isEmpty())
        m_ctx.log.AddErrorLine(TrFormat("Error, %d results could not be posted; their jobs will run again",
                                        {QString::number(m_unposted.size())}));
    m_finished = true;
    m_timer.stop();
    emit finished();
}

int RunRedisWorker(AppContext& ctx, const RedisUrl& url)
{
    RedisWorker worker(ctx, url);
    // A stop lets the running jobs finish; the engine's shutdown flag, set
    // by a second signal, would cut them short.
    InstallGracefulStopSignalHandlers();
    QObject::connect(ShutdownNotifier::instance(), &ShutdownNotifier::stopRequested, &worker, &RedisWorker::Stop);
    QObject::connect(&worker, &RedisWorker::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    worker.Start();
    QCoreApplication::exec();
    return 0;
}

}  // namespace sw
