#pragma once
#include <QString>

#include <atomic>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace sw {

// One soffice.bin child: headless, with a private profile and temporary
// folder in the run folder and a private pipe name, killed with this
// process should it die first.
class OfficeProcess {
public:
    explicit OfficeProcess(QString binary);
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // Makes the profile (first call only) and starts the office. Empty on
    // success, else the reason.
    QString Start();
    // Makes a fresh profile and lets the office set it up and quit, so that
    // the real start does not end with its restart request after it already
    // accepted a connection. Waits until that office has ended.
    QString PrepareProfile();
    // Runs the office on this X display instead of headless (next start).
    void SetDisplay(const QString& display) { display_ = display; }
    QString PipeName() const { return pipeName_; }
    QString ProfileDir() const;
    QString TempDir() const;  // the office's TMPDIR
    qint64 Pid() const { return pid_.load(); }

    // Whether it still runs (reaps it when it has ended).
    bool Running();
    // Waits up to ms for the office to end; true when it has ended.
    bool WaitForExit(int ms);
    // Exit code of an office that ended normally, -1 otherwise.
    int ExitCode() const;

    // Kills the office at once. Safe from any thread while this object lives.
    void Kill();
    // Waits up to graceMs for the office to end, kills it otherwise, then
    // removes the profile folder and the pipe.
    void Stop(int graceMs);

private:
    QString MakeProfile();
    QString Launch(bool initOnly);
    void WriteProfileDefaults();

    QString binary_;
    QString display_;
    QString pipeName_;
    std::unique_ptr<QTemporaryDir> profile_;
    std::unique_ptr<QProcess> process_;
    std::atomic<qint64> pid_{0};
    std::atomic<int> pidfd_{-1};
};

}  // namespace sw
