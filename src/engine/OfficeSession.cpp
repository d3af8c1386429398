#include "engine/OfficeSession.h"

#include "base/Language.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QFileInfo>
#include <QUrl>

#include <mutex>

using namespace css;

namespace sw {

namespace {

// Times an office with a fresh profile may ask to be started again.
constexpr int kMaxFirstStartRestarts = 3;
// Exit code of an office that wants to be restarted (first start of a profile).
constexpr int kRestartExitCode = 81;
// How long to wait for the office between two connection attempts; the wait
// ends early when the office exits.
constexpr int kConnectRetryMs = 50;

// The UNO runtime of this process, bootstrapped once from the office's own
// type and service registry.
uno::Reference<uno::XComponentContext> LocalContext(const QString& programDir, QString& message)
{
    static std::mutex mutex;
    static uno::Reference<uno::XComponentContext>* local = nullptr;  // lives until exit
    std::lock_guard lock(mutex);
    if (local)
        return *local;
    try {
        // The runtime reads the office's fundamental settings through this
        // variable; its own ini names the type and service registries.
        if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP", QStringLiteral("vnd.sun.star.pathname:%1/fundamentalrc")
                                         .arg(programDir)
                                         .toUtf8());
        auto context = cppu::defaultBootstrap_InitialComponentContext(
            FileUrl(programDir + QStringLiteral("/unorc")));
        local = new uno::Reference<uno::XComponentContext>(context);
        return *local;
    } catch (const uno::Exception& e) {
        message = TrFormat("Can not start the UNO runtime: %s", {ToQString(e.Message)});
    } catch (const cppu::BootstrapException& e) {
        message = TrFormat("Can not start the UNO runtime: %s", {ToQString(e.getMessage())});
    }
    return {};
}

}  // namespace

OUString FileUrl(const QString& path)
{
    return ToOUString(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

OfficeSession::OfficeSession(const QString& binary)
    : programDir_(QFileInfo(binary).absolutePath()), process_(binary)
{
}

OfficeSession::~OfficeSession()
{
    Close(0);
}

QString OfficeSession::Open()
{
    QString message;
    const auto local = LocalContext(programDir_, message);
    if (!local.is())
        return message;
    if (process_.ProfileDir().isEmpty())
        message = process_.PrepareProfile();
    if (message.isEmpty())
        message = process_.Start();
    if (!message.isEmpty())
        return message;

    const auto resolver = bridge::UnoUrlResolver::create(local);
    const OUString url = ToOUString(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(process_.PipeName()));
    int restarts = 0;
    for (;;) {
        try {
            uno::Reference<uno::XInterface> remote = resolver->resolve(url);
            context_.set(remote, uno::UNO_QUERY_THROW);
            break;
        } catch (const connection::NoConnectException&) {
            // not listening yet
        } catch (const uno::Exception& e) {
            return TrFormat("Can not connect to the office: %s", {ToQString(e.Message)});
        }
        if (process_.WaitForExit(kConnectRetryMs)) {
            const int code = process_.ExitCode();
            if (code == kRestartExitCode && restarts++ < kMaxFirstStartRestarts) {
                message = process_.Start();
                if (!message.isEmpty())
                    return message;
                continue;
            }
            return TrFormat("The office ended while it started (exit code %d)",
                            {QString::number(code)});
        }
    }
    desktop_ = frame::Desktop::create(context_);
    return {};
}

QString OfficeSession::ReadVersion()
{
    const auto provider = configuration::theDefaultProvider::get(context_);
    beans::NamedValue path(OUString("nodepath"), uno::Any(OUString("/org.openoffice.Setup/Product")));
    const uno::Any arg(path);
    const uno::Sequence<uno::Any> args(&arg, 1);
    uno::Reference<container::XNameAccess> product(
        provider->createInstanceWithArguments(OUString("com.sun.star.configuration.ConfigurationAccess"),
                                              args),
        uno::UNO_QUERY_THROW);
    OUString version;
    product->getByName(OUString("ooSetupVersionAboutBox")) >>= version;
    if (version.isEmpty())
        product->getByName(OUString("ooSetupVersion")) >>= version;
    return ToQString(version);
}

void OfficeSession::Close(int graceMs)
{
    if (desktop_.is() && graceMs > 0 && process_.Running()) {
        try {
            desktop_->terminate();
        } catch (...) {
            // the office may drop the connection while it quits
        }
    }
    desktop_.clear();
    context_.clear();
    process_.Stop(graceMs);
}

}  // namespace sw
