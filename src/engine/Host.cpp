/*
 * Holds the engine's process-wide host state in one lazily built record: the host kind, the
 * current host, whether ConnectHost has run, and the limits. Until start-up installs a real host,
 * a placeholder stands in; it passes the availability check but refuses to connect or print.
 * ConnectHost prepares the Ghostscript pipeline before it asks the host whether it is available.
 * ReleaseHost releases the host only after ConnectHost has run.
 */
#include "engine/Host.h"

#include "base/Language.h"
#include "gspipe/Ghostscript.h"

namespace sw {

namespace {

// Stands in until an office host is installed by start-up.
class NoHost final : public Host {
public:
    // Reports availability, so ConnectHost succeeds without an office; only Connect and
    // PrintToSpool fail, with the message below.
    bool Available(QString&) override { return true; }
    bool Connect(QString& message) override
    {
        message = Tr("no office host is available");
        return false;
    }
    void Release() override {}
    QString VersionText() override { return {}; }
    QString PrintToSpool(const PrintJob&) override { return Tr("no office host is available"); }
};

struct HostState {
    QString kind = QStringLiteral("powerpoint");
    std::unique_ptr<Host> host = std::make_unique<NoHost>();
    bool connectionMade = false;
    EngineLimits limits;
};

}  // namespace

QString Host::SaveNative(const SaveJob&)
{
    return Tr("no office host is available");
}

QString Host::BuildImageDocument(const QStringList&, const QString&, const QString&)
{
    return Tr("no office host is available");
}

namespace {

HostState& State()
{
    // This is a function-local static, so it is built on first use and its defaults are in place
    // before any setter or getter runs.
    static HostState state;
    return state;
}

}  // namespace

QString HostKind() { return State().kind; }
void SetHostKind(const QString& kind) { State().kind = kind; }
Host& CurrentHost() { return *State().host; }
bool HostConnectionMade() { return State().connectionMade; }
EngineLimits& Limits() { return State().limits; }

void SetCurrentHost(std::unique_ptr<Host> host)
{
    // The outgoing host is released before it is replaced. A null argument puts the placeholder
    // back, so CurrentHost never dereferences null.
    if (State().host)
        State().host->Release();
    State().host = host ? std::move(host) : std::make_unique<NoHost>();
}

bool ConnectHost(bool /*visible*/, QString& message)
{
    message.clear();
    message = InitGhostscriptPipeline();
    bool ok = message.isEmpty();
    if (ok)
        ok = CurrentHost().Available(message);
    // This is set even when either check failed, so a later ReleaseHost still calls Release on the
    // current host.
    State().connectionMade = true;
    return ok;
}

void ReleaseHost()
{
    if (State().connectionMade)
        CurrentHost().Release();
}

int ParseVersionNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !text.at(i).isDigit())
        ++i;
    if (i == text.size())
        return -1;
    qsizetype j = i;
    while (j < text.size() && text.at(j).isDigit())
        ++j;
    return text.mid(i, j - i).toInt();
}

}  // namespace sw
