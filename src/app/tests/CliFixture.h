/*
 * Gives each test its own fresh data folder, working folder and temporary folder, and runs the
 * built program as a child process whose environment points at them. Start launches the program
 * and returns the process. Finish waits for it, collects the exit code and both output streams,
 * and deletes it, so each Start pairs with one Finish. Exec does both in one call. Put, PutText
 * and WriteSetting lay down inputs and settings before a run, and WaitFor polls a condition while
 * a child is still running.
 */
#pragma once
// The command-line program as a user runs it: the real binary with a
// private data folder, working folder and temporary folder.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace sw::clitest {

// Both paths come from preprocessor definitions supplied by the build.
inline const QString kCorpus = QStringLiteral(SLIDEWRIGHT_CORPUS_DIR);
inline const QString kBinary = QStringLiteral(SLIDEWRIGHT_BINARY);

// Polls the condition every 50 ms for up to ms; its last answer.
inline bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QThread::msleep(50);
    // The condition is checked once more after the loop, so one that turns true during the last
    // sleep still counts; for example, ms = 20000 allows about 400 polls.
    return condition();
}

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body if any of the three folders could not
        // be created.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(temp.isValid());
    }

    // extraEnv: "NAME=value" entries; childSetup runs in the child before
    // the program starts.
    QProcess* Start(const QStringList& args, const QStringList& extraEnv = {},
                    const std::function<void()>& childSetup = {})
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWRIGHT_HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", home.path());
        // Entries of extraEnv are inserted after the two lines above, so they can override them,
        // but TMPDIR is inserted afterwards and always wins. Each entry splits at its first '=',
        // so "A=b=c" sets A to "b=c".
        for (const QString& pair : extraEnv)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        env.insert("TMPDIR", temp.path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(work.path());
        if (childSetup)
            p->setChildProcessModifier(childSetup);
        p->start(kBinary, args);
        p->waitForStarted();
        return p;
    }

    // Blocks for up to timeoutMs (three minutes by default), then reads whatever output is
    // buffered and deletes p, which must not be used afterwards.
    CliRun Finish(QProcess* p, int timeoutMs = 180000)
    {
        p->waitForFinished(timeoutMs);
        CliRun r{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
                 QString::fromUtf8(p->readAllStandardError())};
        delete p;
        return r;
    }

    CliRun Exec(const QStringList& args, const std::function<void()>& childSetup = {})
    {
        return Finish(Start(args, {}, childSetup));
    }

    void WriteSetting(const QString& key, const QString& value)
    {
        // Opening for writing truncates, so each call leaves set.ini holding only this one key
        // under a fixed section header, with CRLF line ends.
        QFile f(home.filePath("set.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Quillmark\\Slidewright]\r\n" + key + "=" + value + "\r\n").toUtf8());
    }

    QString In(const QString& name) { return work.filePath(name); }

    void Put(const QString& corpusFile, const QString& name)
    {
        // QFile::copy creates no folders and fails when the target already exists, so putting two
        // corpus files to one name fails the assertion.
        QDir().mkpath(QFileInfo(In(name)).absolutePath());
        ASSERT_TRUE(QFile::copy(kCorpus + "/" + corpusFile, In(name))) << name.toStdString();
    }

    void PutText(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(In(name)).absolutePath());
        QFile f(In(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // QTemporaryDir removes each folder and its contents when the fixture is destroyed.
    QTemporaryDir home;
    QTemporaryDir work;
    QTemporaryDir temp;  // the run's TMPDIR: its office is told apart from others'
};

}  // namespace sw::clitest
