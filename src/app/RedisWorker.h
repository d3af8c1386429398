#pragma once
#include "app/RedisConnection.h"
#include "app/RedisJob.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace sw {

struct AppContext;

// A worker of a Redis queue: takes jobs of the stream's consumer group,
// runs them on the conversion service, posts each result to STREAM:results
// and only then acknowledges the job. Takes over the jobs of workers that
// have been silent longer than "Redis Claim After", and keeps its own long
// jobs from looking silent. Lives on the main thread; every Redis call is
// short (reads block at most half a second).
class RedisWorker : public QObject {
    Q_OBJECT
public:
    RedisWorker(AppContext& ctx, const RedisUrl& url, QObject* parent = nullptr);

    void Start();
    // Takes no more jobs; finished() follows once the taken ones are
    // answered (or can not be, Redis being gone: they run again elsewhere).
    void Stop();
    QString Consumer() const { return QString::fromUtf8(m_consumer); }

signals:
    void finished();

private:
    struct Held {
        RedisJob job;
        QByteArray entry;
        QElapsedTimer clock;
    };

    void Tick();
    bool EnsureConnected();
    // False when the connection was lost (it is then closed).
    bool Send(const RedisArguments& arguments, RedisValue& reply);
    void ConnectionLost(const QString& reason);
    void PostResults();
    void RefreshHeld();
    void ClaimStale();
    // True when it waited on the server or took entries, so the next read
    // may follow at once.
    bool ReadNew();
    void TakeEntries(const RedisValue& entries);
    void TakeEntry(const QByteArray& entry, const RedisFields& fields);
    void OnJobFinished(qint64 id, const QString& message);
    int FreeSlots() const;
    void FinishIfDone();

    AppContext& m_ctx;
    RedisConnection m_redis;
    QByteArray m_stream;
    QByteArray m_consumer;
    int m_claimAfterMs;
    QTimer m_timer;
    QElapsedTimer m_sinceClaim;
    QElapsedTimer m_sinceRefresh;
    QElapsedTimer m_sinceAttempt;
    int m_backoffMs = 0;
    bool m_lossReported = false;
    bool m_stopping = false;
    bool m_finished = false;
    QHash<qint64, Held> m_running;  // by service job id
    QSet<QByteArray> m_held;        // entries taken and not yet acknowledged
    QList<RedisResult> m_unposted;
};

// `slidewright --worker redis://HOST[:PORT]/STREAM`: until SIGTERM or
// SIGINT; a second signal ends the running conversions too. Returns 0.
int RunRedisWorker(AppContext& ctx, const RedisUrl& url);

}  // namespace sw
