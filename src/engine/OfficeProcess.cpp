#include "engine/OfficeProcess.h"

#include "base/Language.h"
#include "base/RunFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sw {

namespace {

// Macros never run, and the office keeps no recovery data of its own.
// The last version must be at least the office's own: a headless office
// never records it, so it took every start for the first one after an
// upgrade and ran its graphics self-tests, about 3 s of each start.
constexpr const char* kProfileDefaults = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.9</value></prop></item>
</oor:items>
)";

int OpenPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    (void)pid;
    return -1;
#endif
}

QString OslPipePath(const QString& name)
{
    // Where the office's runtime puts the socket of a named pipe: /tmp
    // whatever TMPDIR says.
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(name);
}

// The office's single-instance pipe, named after its profile: the MD5 of the
// profile URL as UTF-16 in memory order, each byte in hex without padding.
QString InstancePipePath(const QString& profileUrl)
{
    const QByteArray utf16(reinterpret_cast<const char*>(profileUrl.utf16()),
                           profileUrl.size() * qsizetype(sizeof(char16_t)));
    QString hex;
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        hex += QString::number(static_cast<uchar>(byte), 16);
    return OslPipePath(QStringLiteral("SingleOfficeIPC_") + hex);
}

QString ProfileUrl(const QString& profileDir)
{
    return QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded);
}

}  // namespace

OfficeProcess::OfficeProcess(QString binary) : binary_(std::move(binary))
{
    pipeName_ = QStringLiteral("slidewright_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

OfficeProcess::~OfficeProcess()
{
    Stop(0);
}

QString OfficeProcess::ProfileDir() const
{
    return profile_ ? profile_->filePath(QStringLiteral("profile")) : QString();
}

QString OfficeProcess::TempDir() const
{
    return profile_ ? profile_->filePath(QStringLiteral("tmp")) : QString();
}

void OfficeProcess::WriteProfileDefaults()
{
    QDir(ProfileDir()).mkpath(QStringLiteral("user"));
    QFile xcu(ProfileDir() + QStringLiteral("/user/registrymodifications.xcu"));
    if (xcu.open(QIODevice::WriteOnly | QIODevice::Truncate))
        xcu.write(kProfileDefaults);
}

QString OfficeProcess::MakeProfile()
{
    if (profile_)
        return {};
    // In the run folder: the profile and the office's temporary files (its
    // lu*.tmp) go with it, also after a killed run; Ghostscript jobs have
    // temporary folders of their own and never reach this one.
    QString reason;
    const QString runFolder = RunFolder(&reason);
    if (runFolder.isEmpty())
        return TrFormat("Can not create the office profile folder: %s", {reason});
    profile_ = std::make_unique<QTemporaryDir>(runFolder + QStringLiteral("/office-XXXXXX"));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!profile_->isValid() || !QDir().mkdir(ProfileDir(), owner) || !QDir().mkdir(TempDir(), owner)) {
        reason = profile_->isValid() ? QString::fromLocal8Bit(std::strerror(errno)) : profile_->errorString();
        profile_.reset();
        return TrFormat("Can not create the office profile folder: %s", {reason});
    }
    WriteProfileDefaults();
    // The office's sockets live in /tmp: should this process be killed, the
    // next run removes them with the run folder.
    RegisterLeftoverSocket(OslPipePath(pipeName_));
    RegisterLeftoverSocket(InstancePipePath(ProfileUrl(ProfileDir())));
    return {};
}

QString OfficeProcess::Start()
{
    return Launch(false);
}

QString OfficeProcess::PrepareProfile()
{
    QString message = Launch(true);
    if (message.isEmpty())
        process_->waitForFinished(-1);  // bounded by the caller's watchdog
    return message;
}

QString OfficeProcess::Launch(bool initOnly)
{
    QString message = MakeProfile();
    if (!message.isEmpty())
        return message;
    if (process_ && process_->state() != QProcess::NotRunning)
        return {};

    process_ = std::make_unique<QProcess>();
    process_->setProgram(binary_);
    QStringList args{
        QStringLiteral("-env:UserInstallation=") + ProfileUrl(ProfileDir()),
        initOnly ? QStringLiteral("--terminate_after_init")
                 : QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext")
                       .arg(pipeName_),
        QStringLiteral("--invisible"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
    };
    // Headless unless a display was asked for (dialogs then show there).
    if (display_.isEmpty())
        args.insert(2, QStringLiteral("--headless"));
    process_->setArguments(args);
    // What the soffice script would set.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!display_.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display_);
        // GTK shows the dialogs' controls on the accessibility bus, where the
        // dialog watchdog reaches them; the plain X backend has neither
        // control windows nor accessibility. An explicit choice is kept.
        if (env.value(QStringLiteral("SAL_USE_VCLPLUGIN")).isEmpty())
            env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gtk3"));
        env.remove(QStringLiteral("NO_AT_BRIDGE"));
    }
    env.insert(QStringLiteral("SAL_ENABLE_FILE_LOCKING"), QStringLiteral("1"));
    for (const char* name : {"TMPDIR", "TEMP", "TMP"})
        env.insert(QString::fromLatin1(name), TempDir());
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(ProfileDir());
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start();
    if (!process_->waitForStarted(-1)) {
        const QString reason = process_->errorString();
        process_.reset();
        return TrFormat("Can not start the office program %s: %s", {binary_, reason});
    }
    const int oldFd = pidfd_.exchange(-1);
    if (oldFd >= 0)
        ::close(oldFd);
    pid_.store(process_->processId());
    pidfd_.store(OpenPidFd(pid_.load()));
    return {};
}

bool OfficeProcess::Running()
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return false;
    return !process_->waitForFinished(0);
}

bool OfficeProcess::WaitForExit(int ms)
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return true;
    return process_->waitForFinished(ms);
}

int OfficeProcess::ExitCode() const
{
    if (!process_ || process_->state() != QProcess::NotRunning ||
        process_->exitStatus() != QProcess::NormalExit)
        return -1;
    return process_->exitCode();
}

void OfficeProcess::Kill()
{
    const int fd = pidfd_.load();
#ifdef SYS_pidfd_send_signal
    if (fd >= 0 && ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) == 0)
        return;
#endif
    const qint64 pid = pid_.load();
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

void OfficeProcess::Stop(int graceMs)
{
    if (process_) {
        if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(graceMs)) {
            Kill();
            process_->waitForFinished(-1);
        }
        process_.reset();
    }
    const int fd = pidfd_.exchange(-1);
    if (fd >= 0)
        ::close(fd);
    pid_.store(0);
    // A killed office leaves its sockets behind.
    QFile::remove(OslPipePath(pipeName_));
    if (profile_)
        QFile::remove(InstancePipePath(ProfileUrl(ProfileDir())));
    profile_.reset();  // removes the folder
}

}  // namespace sw
