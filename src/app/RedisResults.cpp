/*
 * Follows the results stream of a Redis queue from the command line until every submitted job has
 * an answer or a shutdown is requested. ResultReader reads the stream key with the ":results"
 * suffix in blocking batches. It prints each new result once to stdout, logs failures and, when a
 * report file is given, collects entries for a RunReport that ShowRedisResults writes at the end.
 * After each successful read it compares the number of distinct answered ids with the ":submitted"
 * counter; a lost connection is retried with a growing pause.
 */
#include "app/RedisResults.h"

#include "app/AppContext.h"
#include "app/RedisConnection.h"
#include "app/RedisJob.h"
#include "app/RunReport.h"
#include "base/Language.h"
#include "base/Shutdown.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace sw {

namespace {

constexpr int kReadBlockMs = 1000;
constexpr int kFirstBackoffMs = 500;
constexpr int kMaxBackoffMs = 10000;

QString ResultLine(const RedisResult& r)
{
    if (!r.ok)
        return TrFormat("ERROR %s: %s", {r.source, r.message});
    // E.g. 3 pages and 2.46 s give "OK  a -> b (3 pages, 2.5 s, w)"; an unknown page count of -1
    // leaves the pages part out.
    const QString pages = r.pages == 1  ? Tr("1 page, ")
                          : r.pages >= 0 ? TrFormat("%d pages, ", {QString::number(r.pages)})
                                         : QString();
    return TrFormat("OK  %s -> %s (%s%s s, %s)",
                    {r.source, r.destination, pages, QString::number(r.seconds, 'f', 1), r.worker});
}

RunReport::Entry ReportEntry(const RedisResult& r)
{
    RunReport::Entry e;
    e.source = r.source;
    e.destination = r.destination;
    e.pages = r.pages;
    e.seconds = r.seconds;
    e.error = r.ok ? QString() : r.message;
    e.finished = true;
    // The outputs as this machine sees them; a worker's local path may not
    // exist here.
    if (r.ok)
        e.outputs = OutputFilesOf(r.destination);
    return e;
}

class ResultReader {
public:
    ResultReader(AppContext& ctx, const RedisUrl& url, RunReport* report)
        : m_ctx(ctx), m_redis(url, ctx.settings.redisPasswordFile), m_key(url.stream.toUtf8() + ":results"),
          m_counter(url.stream.toUtf8() + ":submitted"), m_report(report)
    {
    }

    // Until all submitted jobs are answered or a stop is asked for.
    void Run()
    {
        while (!ShutdownRequested()) {
            // After a failed reconnect the loop starts over, so the shutdown check runs before the
            // next try.
            if (!m_redis.Connected() && !Reconnect())
                continue;
            if (ReadSome() && AllAnswered())
                return;
        }
        // Reached only when the loop ends through a shutdown request.
        m_ctx.log.AddErrorLine(TrFormat("Error, the run was interrupted by signal %d",
                                        {QString::number(ShutdownNotifier::signalNumber())}));
    }

private:
    bool Reconnect()
    {
        const QString error = m_redis.Connect();
        if (error.isEmpty()) {
            m_backoffMs = 0;
            m_lossReported = false;
            return true;
        }
        if (!m_lossReported)
            std::fputs((TrFormat("%s; trying again", {error}) + u'\n').toUtf8().constData(), stderr);
        m_lossReported = true;
        // The pause doubles from 500 ms up to 10 s: 0*2 clamps to 500, then 1000, 2000, 4000, 8000
        // and 10000. A successful connect resets it.
        m_backoffMs = std::clamp(m_backoffMs * 2, kFirstBackoffMs, kMaxBackoffMs);
        // In short steps, so a signal is answered at once.
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(m_backoffMs) && !ShutdownRequested())
            QThread::msleep(50);
        return false;
    }

    // False when the connection was lost.
    bool ReadSome()
    {
        RedisValue reply;
        // XREAD waits up to kReadBlockMs, which is below the connection's reply timeout, and
        // returns at most 500 entries per call.
        if (!m_redis.Command({"XREAD", "COUNT", "500", "BLOCK", QByteArray::number(kReadBlockMs), "STREAMS", m_key,
                              m_lastId},
                             reply)
                 .isEmpty())
            return false;
        // [[key, [[id, [field, value, ...]], ...]]], Nil after the timeout.
        for (const RedisValue& entry : reply.At(0).At(1).elements) {
            // Advancing the last id per entry makes the next XREAD continue after the newest entry
            // seen; the first read starts from "0", the beginning of the stream.
            m_lastId = entry.At(0).text;
            Take(ReadResultFields(FieldsOf(entry.At(1))));
        }
        return true;
    }

    // A job run twice (its worker was taken for dead) is answered once.
    void Take(const RedisResult& r)
    {
        if (r.id.isEmpty() || m_answered.contains(r.id))
            return;
        m_answered.insert(r.id);
        std::fputs((ResultLine(r) + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
        if (!r.ok)
            m_ctx.log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {r.source, r.message}));
        if (m_report)
            m_report->AddEntry(ReportEntry(r));
    }

    bool AllAnswered()
    {
        RedisValue reply;
        if (!m_redis.Command({"GET", m_counter}, reply).isEmpty())
            return false;
        // A missing counter reads as Nil with empty text, which gives 0, so the reader keeps
        // waiting until a submitter has set it.
        const qint64 submitted = reply.text.toLongLong();
        return submitted > 0 && m_answered.size() >= submitted;
    }

    AppContext& m_ctx;
    RedisConnection m_redis;
    QByteArray m_key;
    QByteArray m_counter;
    RunReport* m_report;
    QByteArray m_lastId = "0";
    QSet<QString> m_answered;
    int m_backoffMs = 0;
    bool m_lossReported = false;
};

}  // namespace

void ShowRedisResults(AppContext& ctx, const RedisUrl& url, const QString& reportFile)
{
    RunReport report(ctx.conversion.service, ctx.log);
    ResultReader reader(ctx, url, reportFile.isEmpty() ? nullptr : &report);
    reader.Run();
    if (reportFile.isEmpty())
        return;
    const QString error = report.Write(reportFile);
    if (!error.isEmpty())
        ctx.log.AddErrorLine(error);
}

}  // namespace sw
