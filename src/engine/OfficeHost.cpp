#include "engine/OfficeHost.h"

#include "base/Language.h"
#include "engine/OfficeExport.h"
#include "engine/OfficeNativeSave.h"
#include "engine/OfficeSession.h"
#include "engine/OfficeUnoText.h"
#include "engine/OfficeWatchdog.h"
#include "engine/AccessibleWindowSystem.h"
#include "engine/DialogWatchdog.h"
#include "engine/X11WindowSystem.h"
#include "base/Shutdown.h"

#include <com/sun/star/lang/DisposedException.hpp>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace css;

namespace sw {

namespace {

// How long a quitting office may take before it is killed.
constexpr int kQuitGraceMs = 5000;

}  // namespace

int OfficeHost::TimeLimitSec() const
{
    return std::max(1, HostLimits().conversionTimeLimitSec);
}

OfficeHost::OfficeHost(QStringList programCandidates)
    : candidates_(std::move(programCandidates)),
      watchdog_(std::make_unique<OfficeWatchdog>(
          [this] { return Cancel().cancelled() || ShutdownRequested(); }))
{
}

OfficeHost::~OfficeHost()
{
    Release();
}

bool OfficeHost::Available(QString& message)
{
    message.clear();
    const QString kind = HostKind();
    if (kind == QLatin1String("autocad") || kind == QLatin1String("acrobat") ||
        FindOfficeBinary(candidates_).isEmpty()) {
        message = HostMissingMessage(kind);
        return false;
    }
    return true;
}

// Runs one call into the office under the watchdog. A call that outlives the
// time limit, a shutdown or an office that went away ends the session, so
// the next call starts a fresh office.
template <class Call>
QString OfficeHost::Watched(Call&& call)
{
    OfficeProcess& process = session_->Process();
    OfficeWatchdog::Scope scope(*watchdog_, std::chrono::seconds(TimeLimitSec()),
                                [&process] { process.Kill(); });
    QString message;
    bool lost = false;
    try {
        message = call();
    } catch (const lang::DisposedException&) {
        lost = true;
    } catch (const uno::Exception& e) {
        message = ToQString(e.Message);
        lost = !process.Running();
    }
    switch (scope.Finish()) {
    case OfficeWatchdog::Outcome::TimedOut:
        lost = true;
        message = TrFormat("The office did not finish within %d seconds and was stopped",
                           {QString::number(TimeLimitSec())});
        break;
    case OfficeWatchdog::Outcome::Interrupted:
        lost = true;
        message = Tr("The office was stopped because the conversion was stopped");
        break;
    case OfficeWatchdog::Outcome::Finished:
        if (lost)
            message = Tr("The office ended unexpectedly while it worked on the document");
        break;
    }
    if (lost)
        DropSession(0);
    return message;
}

QString OfficeHost::StartSession(const QString& binary)
{
    session_ = std::make_unique<OfficeSession>(binary);
    session_->Process().SetDisplay(HostLimits().officeDisplay);
    conversions_ = 0;
    QString message = Watched([this] {
        QString reason = session_->Open();
        if (reason.isEmpty())
            version_ = session_->ReadVersion();
        return reason;
    });
    if (!message.isEmpty())
        DropSession(0);
    return message;
}

bool OfficeHost::Connect(QString& message)
{
    if (!Available(message))
        return false;
    const int restartAfter = HostLimits().restartAfterConversions;
    if (session_ && restartAfter > 0 && conversions_ >= restartAfter)
        DropSession(kQuitGraceMs);
    if (session_) {
        // Version check on the live connection: re-use the office when it answers.
        const QString reason = Watched([this] {
            version_ = session_->ReadVersion();
            return QString();
        });
        if (reason.isEmpty())
            return true;
        DropSession(0);
    }
    message = StartSession(FindOfficeBinary(candidates_));
    return message.isEmpty();
}

void OfficeHost::DropSession(int graceMs)
{
    if (!session_)
        return;
    {
        OfficeProcess& process = session_->Process();
        OfficeWatchdog::Scope scope(*watchdog_, std::chrono::milliseconds(std::max(graceMs, 1)),
                                    [&process] { process.Kill(); });
        session_->Close(graceMs);
    }
    session_.reset();
    version_.clear();
    conversions_ = 0;
}

void OfficeHost::Release()
{
    DropSession(kQuitGraceMs);
}

QString OfficeHost::VersionText()
{
    return version_;
}

qint64 OfficeHost::OfficeProcessId() const
{
    return session_ ? session_->Process().Pid() : 0;
}

namespace {

// How long a guarded open or save looks for a dialog.
constexpr int kDialogWatchMs = 60000;

// A dialog of the office: a window of soffice.bin. It has no owner window:
// the documents are loaded hidden, so message boxes and input boxes come
// without WM_TRANSIENT_FOR, and the office shows no other window.
WindowTraits OfficeDialogTraits()
{
    WindowTraits traits;
    traits.processName = QStringLiteral("soffice");
    return traits;
}

// Why the office can not be given the source; empty when it can.
QString SourceProblem(const QString& source)
{
    const QFileInfo info(source);
    if (!info.isFile())
        return TrFormat("%s does not exist", {source});
    QFile probe(source);
    if (!probe.open(QIODevice::ReadOnly))
        return TrFormat("Can not read %s: %s", {source, probe.errorString()});
    probe.close();
    // The office would open an empty file as a new, blank document.
    if (info.size() == 0)
        return TrFormat("%s is empty (0 bytes); there is nothing to convert", {info.fileName()});
    return {};
}

}  // namespace

template <class Call>
QString OfficeHost::OnOffice(Call&& call)
{
    QString message;
    if (!Connect(message))
        return message;
    ++conversions_;
    // Headless, the office shows no dialog; on a display, one that opening or
    // saving raises would block the call until the time limit.
    std::unique_ptr<DialogWatchdog> dialogs;
    if (!HostLimits().officeDisplay.isEmpty()) {
        dialogs = std::make_unique<DialogWatchdog>(
            std::make_shared<AccessibleWindowSystem>(
                std::make_shared<X11WindowSystem>(HostLimits().officeDisplay), OfficeProcessId()),
            [this] { return Cancel().cancelled() || ShutdownRequested(); });
        dialogs->WatchForDialog(OfficeDialogTraits(), HostLimits().officeDialogMacro,
                                std::chrono::milliseconds(kDialogWatchMs));
    }
    message = Watched(std::forward<Call>(call));
    if (dialogs)
        dialogs->Disarm();
    return message;
}

QString OfficeHost::PrintToSpool(const PrintJob& job)
{
    const QString problem = SourceProblem(job.source);
    if (!problem.isEmpty())
        return problem;
    const QString kind = HostKind();
    return OnOffice([&] { return ExportToSpool(session_->Context(), session_->Desktop(), job, kind); });
}

QString OfficeHost::SaveNative(const SaveJob& job)
{
    const QString problem = SourceProblem(job.source);
    if (!problem.isEmpty())
        return problem;
    const QString kind = HostKind();
    return OnOffice([&] { return SaveNatively(session_->Context(), session_->Desktop(), job, kind); });
}

QString OfficeHost::BuildImageDocument(const QStringList& pictures, const QString& target,
                                       const QString& filter)
{
    return OnOffice([&] {
        return WriteImageDocument(session_->Context(), session_->Desktop(), pictures, target, filter);
    });
}

std::unique_ptr<Host> MakeOfficeHost()
{
    return std::make_unique<OfficeHost>();
}

}  // namespace sw
