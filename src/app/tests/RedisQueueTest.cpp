// Several machines on one queue, played by real `slidewright --worker`
// processes (each with its own data folder and office) around a real
// redis-server on a loopback port. Every wait is bounded.
#include "CliFixture.h"

#include "app/RedisConnection.h"

#include <QDirIterator>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using sw::clitest::CliRun;
using sw::clitest::kBinary;
using sw::clitest::kCorpus;
using sw::clitest::WaitFor;

constexpr int kRunMs = 600000;

int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

int PdfPages(const QString& path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

struct Result {
    QString id, source, dest, worker, message, entry;
    bool ok = false;
};

class RedisQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(QStandardPaths::findExecutable("redis-server").isEmpty()) << "package redis-server";
        port = FreeLoopbackPort();
        url = QStringLiteral("redis://127.0.0.1:%1/slides").arg(port);
        QDir(dir.path()).mkpath("redis");
        QDir(dir.path()).mkpath("in");
        if (!::testing::Test::HasFatalFailure())
            StartServer();
    }

    void TearDown() override
    {
        for (QProcess* worker : workers) {
            KillGroup(worker);
            delete worker;
        }
        StopServer();
    }

    // Appending every write before it is answered, so a killed server
    // comes back with everything it acknowledged.
    // extraConfig: more lines of the server's configuration file.
    void StartServer(const QByteArray& extraConfig = {})
    {
        QFile conf(dir.filePath("redis/redis.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("port %1\nbind 127.0.0.1\ndir %2\nappendonly yes\nappendfsync always\n"
                                  "save \"\"\n")
                       .arg(port)
                       .arg(dir.filePath("redis"))
                       .toUtf8()
                   + extraConfig);
        conf.close();
        server = new QProcess;
        server->setWorkingDirectory(dir.filePath("redis"));
        server->start(QStandardPaths::findExecutable("redis-server"), {conf.fileName()});
        ASSERT_TRUE(server->waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return Connect(); }, 20000)) << server->readAll().toStdString();
    }

    void StopServer(bool kill = false)
    {
        client.reset();
        if (!server)
            return;
        kill ? server->kill() : server->terminate();
        server->waitForFinished(20000);
        delete server;
        server = nullptr;
    }

    bool Connect()
    {
        sw::RedisUrl u;
        sw::ParseRedisUrl(url, u);
        client = std::make_unique<sw::RedisConnection>(u, clientPasswordFile);
        return client->Connect().isEmpty();
    }

    sw::RedisValue Redis(const sw::RedisArguments& arguments)
    {
        sw::RedisValue reply;
        if (!client || !client->Connected())
            Connect();
        EXPECT_TRUE(client->Command(arguments, reply).isEmpty());
        return reply;
    }

    // A data folder of its own for each process, like another machine.
    QProcessEnvironment Environment(const QString& name, int parallel, int claimAfter)
    {
        const QString home = dir.filePath("home-" + name);
        QDir().mkpath(home + "/tmp");
        QFile ini(home + "/set.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Quillmark\\Slidewright]\r\nParallel Conversions=%1\r\nRedis Claim After=%2\r\n"
                                 "Redis Password File=%3\r\n")
                      .arg(parallel)
                      .arg(claimAfter)
                      .arg(passwordFile)
                      .toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWRIGHT_HOME", home);
        env.insert("XDG_RUNTIME_DIR", home);
        env.insert("TMPDIR", home + "/tmp");
        return env;
    }

    // In a process group of its own, so a kill takes its office along, as
    // when the machine dies.
    QProcess* StartWorker(const QString& name, int claimAfter = 120, int parallel = 1)
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(Environment(name, parallel, claimAfter));
        p->setChildProcessModifier([] { ::setpgid(0, 0); });
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(kBinary, {"--worker", url});
        EXPECT_TRUE(p->waitForStarted());
        workers << p;
        return p;
    }

    // The worker and its office; never the group of a finished worker
    // (its id is then 0, and -0 would be this process's own group).
    static void KillGroup(QProcess* worker)
    {
        if (worker->processId() > 0)
            ::kill(-pid_t(worker->processId()), SIGKILL);
        worker->waitForFinished(10000);
    }

    QString Consumer(QProcess* worker)
    {
        return QSysInfo::machineHostName() + ':' + QString::number(worker->processId());
    }

    // SIGTERM: the worker answers what it holds and leaves with 0. Its
    // output (the log lines).
    QString StopWorker(QProcess* worker)
    {
        worker->terminate();
        EXPECT_TRUE(worker->waitForFinished(120000));
        const QString output = QString::fromUtf8(worker->readAll());
        EXPECT_EQ(worker->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(worker->exitCode(), 0) << output.toStdString();
        workers.removeOne(worker);
        delete worker;
        return output;
    }

    QProcess* StartCli(const QStringList& args)
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(Environment("client", 1, 120));
        p->setWorkingDirectory(dir.path());
        p->start(kBinary, args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    CliRun Finish(QProcess* p, int ms = kRunMs)
    {
        EXPECT_TRUE(p->waitForFinished(ms)) << "still running";
        CliRun r{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
                 QString::fromUtf8(p->readAllStandardError())};
        delete p;
        return r;
    }

    CliRun Submit(const QString& source, const QStringList& switches = {})
    {
        return Finish(StartCli(QStringList{"--submit", url, source} + switches), 60000);
    }

    // n small PostScript files in/ps-NN.ps, one page each.
    void MakePostScript(int n)
    {
        for (int i = 0; i < n; ++i) {
            QFile f(dir.filePath(QStringLiteral("in/ps-%1.ps").arg(i, 2, 10, QChar('0'))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                                   "72 700 moveto (Job %1) show showpage\n")
                        .arg(i)
                        .toUtf8());
        }
    }

    void PutCorpus(const QString& name)
    {
        ASSERT_TRUE(QFile::copy(kCorpus + '/' + name, dir.filePath("in/" + name))) << name.toStdString();
    }

    std::vector<Result> Results()
    {
        std::vector<Result> results;
        const sw::RedisValue reply = Redis({"XRANGE", "slides:results", "-", "+"});
        for (const sw::RedisValue& entry : reply.elements) {
            QHash<QByteArray, QString> f;
            for (const auto& [name, value] : sw::FieldsOf(entry.At(1)))
                f.insert(name, QString::fromUtf8(value));
            results.push_back({f["id"], f["source"], f["dest"], f["worker"], f["message"], f["entry"], f["ok"] == "1"});
        }
        return results;
    }

    qint64 PendingCount(const QString& consumer = {})
    {
        if (consumer.isEmpty())
            return Redis({"XPENDING", "slides", "slidewright"}).At(0).integer;
        return qint64(Redis({"XPENDING", "slides", "slidewright", "-", "+", "1000", consumer.toUtf8()})
                          .elements.size());
    }

    // Every output complete with its pages, and no staging folder left.
    void ExpectOutputs(const QHash<QString, int>& pages)
    {
        for (auto it = pages.begin(); it != pages.end(); ++it)
            EXPECT_EQ(PdfPages(dir.filePath("in/" + it.key())), it.value()) << it.key().toStdString();
        QDirIterator staging(dir.filePath("in"), {".slidewright-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_FALSE(staging.hasNext()) << staging.next().toStdString();
    }

    QTemporaryDir dir;
    int port = 0;
    QString url;
    QProcess* server = nullptr;
    QString passwordFile;        // "Redis Password File" of the processes
    QString clientPasswordFile;  // the test's own connection's
    std::unique_ptr<sw::RedisConnection> client;
    QList<QProcess*> workers;
};

QHash<QString, int> PostScriptPages(int n)
{
    QHash<QString, int> pages;
    for (int i = 0; i < n; ++i)
        pages.insert(QStringLiteral("ps-%1.pdf").arg(i, 2, 10, QChar('0')), 1);
    return pages;
}

// Two workers share 43 jobs; a job added twice (as after a reclaim) runs
// twice into one complete output and is reported once.
TEST_F(RedisQueue, TwoWorkersAnswerEveryJobOnce)
{
    MakePostScript(40);
    for (const char* name : {"minimal.pptx", "empty.ppt", "SampleShow.pps"})
        PutCorpus(name);
    const CliRun submitted = Submit(dir.filePath("in/*.ps;*.pptx;*.ppt;*.pps"));
    ASSERT_EQ(submitted.exitCode, 0) << submitted.err.toStdString();
    EXPECT_TRUE(submitted.out.contains("43 jobs")) << submitted.out.toStdString();
    // Nothing secret, and the destination decided at submit time.
    const sw::RedisValue first = Redis({"XRANGE", "slides", "-", "+", "COUNT", "1"});
    const sw::RedisFields fields = sw::FieldsOf(first.At(0).At(1));
    ASSERT_FALSE(fields.isEmpty());
    QByteArray id;
    for (const auto& [name, value] : fields)
        if (name == "id")
            id = value;
    sw::RedisArguments again{"XADD", "slides", "*"};
    for (const auto& [name, value] : fields)
        again << name << value;
    Redis(again);

    QProcess* a = StartWorker("a");
    QProcess* b = StartWorker("b");
    const CliRun results = Finish(StartCli({"--results", url, "--report", dir.filePath("report.json")}));
    EXPECT_EQ(results.exitCode, 0) << results.out.toStdString() << results.err.toStdString();
    EXPECT_EQ(results.out.count(QRegularExpression("^OK  ", QRegularExpression::MultilineOption)), 43)
        << results.out.toStdString();
    // The copy may still be running after the reader has seen every id.
    EXPECT_TRUE(WaitFor([&] { return Redis({"XLEN", "slides:results"}).integer >= 44; }, 120000));
    StopWorker(a);
    StopWorker(b);

    QHash<QString, int> perId;
    QSet<QString> byWorker;
    for (const Result& r : Results()) {
        ++perId[r.id];
        byWorker.insert(r.worker);
        EXPECT_TRUE(r.ok) << r.source.toStdString() << ": " << r.message.toStdString();
    }
    EXPECT_EQ(perId.size(), 43);
    for (auto it = perId.begin(); it != perId.end(); ++it)
        EXPECT_EQ(it.value(), it.key().toUtf8() == id ? 2 : 1) << it.key().toStdString();
    EXPECT_EQ(byWorker.size(), 2u) << "one worker did everything";
    EXPECT_EQ(PendingCount(), 0);

    QHash<QString, int> pages = PostScriptPages(40);
    pages.insert("minimal.pdf", 1);
    pages.insert("empty.pdf", 1);
    pages.insert("SampleShow.pdf", 2);
    ExpectOutputs(pages);

    QFile reportFile(dir.filePath("report.json"));
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(reportFile.readAll()).object();
    EXPECT_EQ(report["format"].toString(), "slidewright-report/1");
    EXPECT_EQ(report["totals"].toObject()["converted"].toInt(), 43);
    EXPECT_EQ(report["totals"].toObject()["pages"].toInt(), 44) << results.out.toStdString();
}

// A machine dies while it holds jobs: after the claim time the other
// worker takes them over, and every job is answered.
TEST_F(RedisQueue, KilledWorkersJobsFinishElsewhere)
{
    MakePostScript(4);
    for (const char* name : {"minimal.pptx", "empty.ppt"})
        PutCorpus(name);
    ASSERT_EQ(Submit(dir.filePath("in/*.pptx;*.ppt;*.ps")).exitCode, 0);
    QProcess* doomed = StartWorker("doomed", 3);
    const QString doomedName = Consumer(doomed);
    // Its office takes seconds to start, so the first jobs are still held.
    ASSERT_TRUE(WaitFor([&] { return PendingCount(doomedName) > 0; }, 60000));
    KillGroup(doomed);
    ASSERT_EQ(doomed->state(), QProcess::NotRunning);
    QSet<QString> held;
    for (const sw::RedisValue& p :
         Redis({"XPENDING", "slides", "slidewright", "-", "+", "100", doomedName.toUtf8()}).elements)
        held.insert(QString::fromUtf8(p.At(0).text));
    ASSERT_FALSE(held.isEmpty());

    QProcess* survivor = StartWorker("survivor", 3);
    const QString survivorName = Consumer(survivor);
    const CliRun results = Finish(StartCli({"--results", url}));
    EXPECT_EQ(results.exitCode, 0) << results.out.toStdString();
    StopWorker(survivor);

    QSet<QString> answered, takenOver;
    for (const Result& r : Results()) {
        EXPECT_TRUE(r.ok) << r.source.toStdString() << ": " << r.message.toStdString();
        answered.insert(r.id);
        if (held.contains(r.entry) && r.worker == survivorName)
            takenOver.insert(r.entry);
    }
    EXPECT_EQ(answered.size(), 6);
    EXPECT_EQ(takenOver, held);
    EXPECT_EQ(PendingCount(), 0);
    QHash<QString, int> pages = PostScriptPages(4);
    pages.insert("minimal.pdf", 1);
    pages.insert("empty.pdf", 1);
    ExpectOutputs(pages);
}

// A job that runs longer than the claim time stays with its live worker:
// the other one never takes it over and runs it again.
TEST_F(RedisQueue, LongJobStaysWithItsLiveWorker)
{
    PutCorpus("ca.ubc.cs.people_~emhill_presentations_HowWeRefactor.pptx");
    ASSERT_EQ(Submit(dir.filePath("in/*.pptx")).exitCode, 0);
    QProcess* a = StartWorker("a", 2);
    ASSERT_TRUE(WaitFor([&] { return PendingCount() > 0; }, 60000));
    QProcess* b = StartWorker("b", 2);
    const QString aName = Consumer(a);
    ASSERT_TRUE(WaitFor([&] { return !Results().empty(); }, 300000));
    const Result r = Results()[0];
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.worker, aName);
    EXPECT_FALSE(StopWorker(b).contains("Took over"));
    StopWorker(a);
    EXPECT_EQ(Results().size(), 1u);
    EXPECT_EQ(PdfPages(dir.filePath("in/ca.ubc.cs.people_~emhill_presentations_HowWeRefactor.pdf")), 28);
    // Longer than the claim time, or the test shows nothing.
    const sw::RedisValue entry = Redis({"XRANGE", "slides:results", "-", "+"}).At(0).At(1);
    for (const auto& [name, value] : sw::FieldsOf(entry))
        if (name == "seconds")
            EXPECT_GT(value.toDouble(), 3.0);
}

// The server dies mid-run and comes back on the same port: the workers and
// the results reader reconnect, and the run completes.
TEST_F(RedisQueue, RunSurvivesARedisRestart)
{
    MakePostScript(20);
    PutCorpus("minimal.pptx");
    ASSERT_EQ(Submit(dir.filePath("in/*.ps;*.pptx")).exitCode, 0);
    QProcess* a = StartWorker("a");
    QProcess* b = StartWorker("b");
    QProcess* reader = StartCli({"--results", url});
    ASSERT_TRUE(WaitFor([&] { return Redis({"XLEN", "slides:results"}).integer >= 3; }, 240000));
    StopServer(true);
    QThread::msleep(1500);
    StartServer();
    EXPECT_LT(Redis({"XLEN", "slides:results"}).integer, 21) << "the run was over before the restart";
    const CliRun results = Finish(reader);
    EXPECT_EQ(results.exitCode, 0) << results.out.toStdString() << results.err.toStdString();
    EXPECT_TRUE(StopWorker(a).contains("Connected again"));
    EXPECT_TRUE(StopWorker(b).contains("Connected again"));
    QSet<QString> answered;
    for (const Result& r : Results()) {
        EXPECT_TRUE(r.ok) << r.source.toStdString() << ": " << r.message.toStdString();
        answered.insert(r.id);
    }
    EXPECT_EQ(answered.size(), 21);
    EXPECT_EQ(PendingCount(), 0);
    QHash<QString, int> pages = PostScriptPages(20);
    pages.insert("minimal.pdf", 1);
    ExpectOutputs(pages);
}

// SIGTERM while a job runs: the job is finished, answered and acknowledged
// before the worker leaves.
TEST_F(RedisQueue, StoppedWorkerFinishesItsRunningJob)
{
    PutCorpus("minimal.pptx");
    ASSERT_EQ(Submit(dir.filePath("in/minimal.pptx")).exitCode, 0);
    QProcess* worker = StartWorker("a");
    // The office takes seconds to start: the job is held, not yet done.
    ASSERT_TRUE(WaitFor([&] { return PendingCount() > 0; }, 60000));
    ASSERT_TRUE(Results().empty());
    StopWorker(worker);
    const std::vector<Result> results = Results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok) << results[0].message.toStdString();
    EXPECT_EQ(PendingCount(), 0);
    EXPECT_EQ(PdfPages(dir.filePath("in/minimal.pdf")), 1);

    // A second signal cuts the job short: it stays unanswered and pending,
    // for another worker to run.
    PutCorpus("empty.ppt");
    ASSERT_EQ(Submit(dir.filePath("in/empty.ppt")).exitCode, 0);
    worker = StartWorker("b");
    ASSERT_TRUE(WaitFor([&] { return PendingCount() > 0; }, 60000));
    worker->terminate();
    QThread::msleep(100);
    const QString log = StopWorker(worker);
    EXPECT_EQ(Results().size(), 1u) << Results().back().message.toStdString() << log.toStdString();
    EXPECT_EQ(PendingCount(), 1);
}

// Passwords travel as the paths of files the workers read; a password that
// only this terminal has is refused, and nothing is added then.
TEST_F(RedisQueue, SubmitKeepsSecretsOutOfTheStream)
{
    MakePostScript(1);
    QFile secret(dir.filePath("pdf-secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("Tr0ub4dor\n");
    secret.close();
    for (const QStringList& refused :
         {QStringList{"/p:Tr0ub4dor"}, QStringList{"--password-stdin"},
          QStringList{"--set", "pdf.security=on", "--set", "pdf.openpassword=@-"}}) {
        const CliRun run = Submit(dir.filePath("in/ps-00.ps"), refused);
        EXPECT_NE(run.exitCode, 0) << refused.join(' ').toStdString();
    }
    EXPECT_EQ(Redis({"XLEN", "slides"}).integer, 0);

    const CliRun run = Submit("in/ps-00.ps", {"--set", "pdf.security=on", "--set", "pdf.openpassword=@pdf-secret.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const sw::RedisValue entries = Redis({"XRANGE", "slides", "-", "+"});
    ASSERT_EQ(entries.elements.size(), 1u);
    bool namesFile = false;
    for (const auto& [name, value] : sw::FieldsOf(entries.At(0).At(1))) {
        EXPECT_FALSE(value.contains("Tr0ub4dor")) << name.toStdString();
        namesFile |= name == "pdf-open-password-file" && value == secret.fileName().toUtf8();
    }
    EXPECT_TRUE(namesFile);

    // The worker reads the file: the PDF opens with that password only.
    QProcess* worker = StartWorker("a");
    ASSERT_TRUE(WaitFor([&] { return !Results().empty(); }, 120000));
    StopWorker(worker);
    ASSERT_TRUE(Results()[0].ok) << Results()[0].message.toStdString();
    const QString pdf = dir.filePath("in/ps-00.pdf");
    EXPECT_EQ(PdfPages(pdf), -1);
    QProcess info;
    info.start(QStandardPaths::findExecutable("pdfinfo"), {"-upw", "Tr0ub4dor", pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
}

// Entries written by hand that the worker can not run: each gets an error
// result and is acknowledged; the worker goes on with the next job.
TEST_F(RedisQueue, MalformedEntriesGetErrorResults)
{
    MakePostScript(1);
    const QByteArray source = dir.filePath("in/ps-00.ps").toUtf8();
    const QByteArray dest = dir.filePath("in/ps-00.pdf").toUtf8();
    const QByteArray options = "\r\ntextdelimit=-1\r\nghostscript= -sDEVICE=pdfwrite\r\n";
    struct Case {
        sw::RedisArguments fields;
        const char* messagePart;  // nullptr: converted
    };
    const Case cases[] = {
        {{"v", "1", "id", "no-source", "dest", dest, "format", "-1", "options", options}, "\"source\""},
        {{"v", "9", "id", "version", "source", source, "dest", dest, "format", "-1", "options", options},
         "version"},
        {{"v", "1", "id", "format", "source", source, "dest", dest, "format", "-77", "options", options}, "-77"},
        {{"v", "1", "id", "password", "source", source, "dest", dest, "format", "-1", "options", options,
          "password-file", dir.filePath("no-such-file").toUtf8()},
         "no-such-file"},
        {{"garbage"}, "version"},
        {{"v", "1", "id", "good", "source", source, "dest", dest, "format", "-1", "options", options}, nullptr},
    };
    Redis({"XGROUP", "CREATE", "slides", "slidewright", "0", "MKSTREAM"});
    for (const Case& c : cases) {
        sw::RedisArguments arguments{"XADD", "slides", "*"};
        arguments << c.fields;
        if (c.fields.size() % 2)
            arguments << "";
        Redis(arguments);
    }
    QProcess* worker = StartWorker("a");
    ASSERT_TRUE(WaitFor([&] { return Results().size() >= std::size(cases); }, 180000))
        << worker->readAll().toStdString();
    QHash<QString, Result> byId;
    for (const Result& r : Results())
        byId.insert(r.id.startsWith("entry:") ? "garbage" : r.id, r);
    ASSERT_EQ(byId.size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        const QString id = c.fields.size() > 3 ? QString::fromUtf8(c.fields.at(3)) : "garbage";
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(byId.contains(id));
        const Result& r = byId[id];
        if (!c.messagePart) {
            EXPECT_TRUE(r.ok) << r.message.toStdString();
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.messagePart))) << r.message.toStdString();
    }
    EXPECT_EQ(PendingCount(), 0);
    EXPECT_EQ(worker->state(), QProcess::Running);
    StopWorker(worker);
    EXPECT_EQ(PdfPages(QString::fromUtf8(dest)), 1);

    // Counted as submitted, they are the reader's errors: its exit status.
    Redis({"INCRBY", "slides:submitted", QByteArray::number(qint64(std::size(cases)))});
    const CliRun read = Finish(StartCli({"--results", url}), 60000);
    EXPECT_EQ(read.exitCode, int(std::size(cases)) - 1) << read.out.toStdString();
    EXPECT_EQ(read.out.count(QRegularExpression("^ERROR ", QRegularExpression::MultilineOption)),
              int(std::size(cases)) - 1);
}

// A server with a password: every process sends it from the file named in
// its settings; without it the server says no and nothing is added.
TEST_F(RedisQueue, PasswordFromTheSettingsFile)
{
    StopServer();
    const QByteArray password = "c0rrect-h0rse";
    StartServer("requirepass " + password + "\n");
    ASSERT_TRUE(Redis({"PING"}).IsError());
    QFile file(dir.filePath("redis-password"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(password + "\n");
    file.close();
    clientPasswordFile = file.fileName();
    ASSERT_TRUE(Connect());
    ASSERT_FALSE(Redis({"PING"}).IsError());

    MakePostScript(2);
    const CliRun refused = Submit(dir.filePath("in/*.ps"));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("NOAUTH") || refused.err.contains("auth", Qt::CaseInsensitive))
        << refused.err.toStdString();
    EXPECT_EQ(Redis({"EXISTS", "slides"}).integer, 0);

    passwordFile = file.fileName();
    const CliRun submitted = Submit(dir.filePath("in/*.ps"));
    ASSERT_EQ(submitted.exitCode, 0) << submitted.err.toStdString();
    EXPECT_FALSE(submitted.err.contains(QString::fromUtf8(password)));
    QProcess* worker = StartWorker("a");
    const CliRun results = Finish(StartCli({"--results", url}), 120000);
    EXPECT_EQ(results.exitCode, 0) << results.out.toStdString() << results.err.toStdString();
    const QString log = StopWorker(worker);
    EXPECT_FALSE(log.contains(QString::fromUtf8(password)));
    EXPECT_EQ(Results().size(), 2u);
}

}  // namespace
