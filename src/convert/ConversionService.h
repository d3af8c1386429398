#pragma once
#include "base/CancelToken.h"
#include "convert/ConversionJob.h"
#include "convert/ConversionWorker.h"
#include "convert/ServiceSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <vector>

namespace sw {

class ConversionLog;

// One queue of conversion jobs for the whole program: the batch run, the
// command line and every watch submit here. Workers convert side by side,
// each with its own office; two jobs for the same destination never run
// together and keep their order. Every call returns at once (main thread);
// results come as signals, and each job's log line goes to the log.
class ConversionService : public QObject {
    Q_OBJECT
public:
    explicit ConversionService(ConversionLog& log, QObject* parent = nullptr);
    ConversionService(ConversionLog& log, ConversionWorker::HostFactory hostFactory,
                      QObject* parent = nullptr);
    ~ConversionService() override;  // drops the queue, ends the workers and their offices

    // Takes effect for the jobs that start afterwards.
    void setSettings(const ServiceSettings& settings);
    const ServiceSettings& settings() const { return m_settings; }

    // Queues a job; returns its id.
    qint64 submit(const ConversionJob& job);
    // Ends the running calls, drops the queued jobs; one log line says how
    // many files were not converted. A new submit afterwards works as ever.
    void stop();

    // Ends the workers and quits their offices; waits for that (program
    // end only). Jobs submitted afterwards start new workers.
    void releaseWorkers();

    bool idle() const { return m_queue.isEmpty() && m_running.isEmpty(); }
    int queuedCount() const { return m_queue.size(); }
    int runningCount() const { return m_running.size(); }
    // Submitted and finished since the service was last idle.
    int doneCount() const { return m_done; }
    int totalCount() const { return m_total; }

signals:
    void jobStarted(qint64 id, const QString& source, const QString& destination);
    // Empty message: success.
    void jobFinished(qint64 id, const QString& message);
    void progress(int done, int total, const QString& current);
    // Everything submitted is over; errors counts the failed jobs of the run.
    void runFinished(int errors);

private:
    struct Queued {
        qint64 id;
        ConversionJob job;
    };
    struct Running {
        ConversionJob job;
        CancelToken cancel;
        ConversionWorker* worker = nullptr;
    };

    void dispatch();
    ConversionWorker* freeWorker();
    void startJob(const Queued& queued, ConversionWorker* worker);
    void onJobDone(qint64 id, const QString& message, const QString& note);
    void finishRunIfIdle();
    EngineContext contextFor(const CancelToken& cancel) const;

    ConversionLog& m_log;
    ConversionWorker::HostFactory m_hostFactory;
    ServiceSettings m_settings;
    QString m_ghostscriptPath;
    std::vector<std::unique_ptr<ConversionWorker>> m_workers;
    QList<Queued> m_queue;
    QHash<qint64, Running> m_running;
    QSet<QString> m_busyDestinations;
    qint64 m_nextId = 1;
    int m_nextWorker = 1;
    int m_done = 0;
    int m_total = 0;
    int m_errors = 0;
};

}  // namespace sw
