#include "engine/AccessibleWindowSystem.h"

#include "engine/X11WindowSystem.h"

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#undef signals
#include <atspi/atspi.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sw {

namespace {

using namespace std::chrono_literals;

// Every accessibility call is a D-Bus round trip to the office, bounded by this.
constexpr int kCallTimeoutMs = 2000;
// How long a caller waits for the first connection to the bus.
constexpr auto kConnectWait = 3s;
// A dialog's window can be mapped before its accessible frame is complete.
constexpr auto kFrameWait = 3s;
constexpr auto kFramePoll = 100ms;
// Bounds of the walk through a frame's accessible tree.
constexpr int kMaxDepth = 24;
constexpr int kMaxNodes = 2000;

// Ids of accessible controls, apart from every X window id (29 bits).
constexpr WindowId kAccessibleBit = WindowId(1) << 62;

// The accessibility library keeps one connection for the process and is not
// thread-safe: every call into it holds this lock.
std::mutex& LibraryLock()
{
    static std::mutex* lock = new std::mutex;  // a connecting thread may outlive exit
    return *lock;
}

enum class BusState { NotTried, Connecting, Ready, Failed };

struct Bus {
    std::mutex mutex;
    std::condition_variable changed;
    BusState state = BusState::NotTried;
    GMainContext* context = nullptr;
};

// Never destroyed: a connecting thread may outlive every caller.
Bus& TheBus()
{
    static Bus* bus = new Bus;
    return *bus;
}

bool HaveBusAddress()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
           || !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS");
}

void Connect()
{
    bool ok = false;
    GMainContext* context = nullptr;
    {
        std::lock_guard library(LibraryLock());
        const int result = atspi_init();
        ok = result == 0 || result == 1;
        if (ok) {
            // The bus's messages are handled on a context of its own, only
            // by the callers holding the lock, never by a main loop.
            context = g_main_context_new();
            atspi_set_main_context(context);
            atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
        }
    }
    Bus& bus = TheBus();
    {
        std::lock_guard lock(bus.mutex);
        bus.context = context;
        bus.state = ok ? BusState::Ready : BusState::Failed;
    }
    bus.changed.notify_all();
}

// Connects once for the process, on a thread of its own so that a bus that
// does not answer costs a caller kConnectWait at most.
GMainContext* ReadyBus()
{
    Bus& bus = TheBus();
    std::unique_lock lock(bus.mutex);
    if (bus.state == BusState::NotTried) {
        if (!HaveBusAddress())
            return nullptr;
        bus.state = BusState::Connecting;
        std::thread(Connect).detach();
    }
    bus.changed.wait_for(lock, kConnectWait, [&] { return bus.state != BusState::Connecting; });
    return bus.state == BusState::Ready ? bus.context : nullptr;
}

// Handles what the bus sent meanwhile (signals the library listens to).
void Drain(GMainContext* context)
{
    while (g_main_context_iteration(context, FALSE)) {
    }
}

// Owns one reference of a GObject.
template <class T>
struct Ref {
    T* p = nullptr;
    explicit Ref(T* object = nullptr) : p(object) {}
    ~Ref()
    {
        if (p)
            g_object_unref(p);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Runs f with a GError slot; a failed call (also a timed-out one) yields fallback.
template <class R, class F>
R Call(R fallback, F&& f)
{
    GError* error = nullptr;
    R result = f(&error);
    if (error) {
        g_error_free(error);
        return fallback;
    }
    return result;
}

QString TakeString(gchar* text)
{
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

QString Name(AtspiAccessible* a)
{
    return TakeString(Call<gchar*>(nullptr, [&](GError** e) { return atspi_accessible_get_name(a, e); }));
}

int ChildCount(AtspiAccessible* a)
{
    return Call<gint>(0, [&](GError** e) { return atspi_accessible_get_child_count(a, e); });
}

AtspiAccessible* Child(AtspiAccessible* a, int i)
{
    return Call<AtspiAccessible*>(
        nullptr, [&](GError** e) { return atspi_accessible_get_child_at_index(a, i, e); });
}

bool HasState(AtspiAccessible* a, AtspiStateType state)
{
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a));
    return states && atspi_state_set_contains(states.p, state);
}

bool Visible(AtspiAccessible* a)
{
    return HasState(a, ATSPI_STATE_VISIBLE);
}

// The class a control plays in the macro language, empty for other objects.
QString ControlClass(AtspiAccessible* a)
{
    switch (Call<AtspiRole>(ATSPI_ROLE_INVALID, [&](GError** e) { return atspi_accessible_get_role(a, e); })) {
    case ATSPI_ROLE_PUSH_BUTTON:
        return QStringLiteral("button");
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON: {
        // A read-only text view offers the interface too.
        Ref<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(a));
        return editable && HasState(a, ATSPI_STATE_EDITABLE) ? QStringLiteral("edit") : QString();
    }
    default:
        return {};
    }
}

}  // namespace

struct AccessibleWindowSystem::Impl {
    struct Control {
        AtspiAccessible* object;
        QString className;
        QString text;
    };

    std::shared_ptr<X11WindowSystem> x;
    qint64 onlyProcess = 0;
    std::vector<Control> controls;  // id = kAccessibleBit | index; kept until destruction

    ~Impl()
    {
        if (controls.empty())
            return;
        std::lock_guard library(LibraryLock());
        for (const Control& c : controls)
            g_object_unref(c.object);
    }

    const Control* Find(WindowId id) const
    {
        if (!(id & kAccessibleBit))
            return nullptr;
        const WindowId index = id & ~kAccessibleBit;
        return index < controls.size() ? &controls[index] : nullptr;
    }

    // The accessible frame of the process pid titled title (a new reference).
    static AtspiAccessible* Frame(qint64 pid, const QString& title)
    {
        Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
        if (!desktop)
            return nullptr;
        const int apps = ChildCount(desktop.p);
        for (int i = 0; i < apps; ++i) {
            Ref<AtspiAccessible> app(Child(desktop.p, i));
            if (!app
                || qint64(Call<guint>(0, [&](GError** e) { return atspi_accessible_get_process_id(app.p, e); }))
                       != pid)
                continue;
            const int frames = ChildCount(app.p);
            for (int j = 0; j < frames; ++j) {
                AtspiAccessible* frame = Child(app.p, j);
                if (frame && Name(frame) == title && Visible(frame))
                    return frame;
                if (frame)
                    g_object_unref(frame);
            }
        }
        return nullptr;
    }

    // The frame's visible buttons and text fields, depth first (the order
    // the dialog lays them out and the keyboard walks them).
    static void Collect(AtspiAccessible* a, int depth, int& budget, std::vector<Control>& out)
    {
        if (depth > kMaxDepth || --budget < 0)
            return;
        const QString className = ControlClass(a);
        if (!className.isEmpty()) {
            if (Visible(a))
                out.push_back({static_cast<AtspiAccessible*>(g_object_ref(a)), className, Name(a)});
            return;
        }
        const int n = ChildCount(a);
        for (int i = 0; i < n && budget >= 0; ++i) {
            Ref<AtspiAccessible> child(Child(a, i));
            if (child)
                Collect(child.p, depth + 1, budget, out);
        }
    }

    std::vector<WindowId> AccessibleControls(WindowId window)
    {
        const qint64 pid = x->ProcessId(window);
        const QString title = x->Text(window);
        if (pid <= 0 || title.isEmpty())
            return {};
        GMainContext* context = ReadyBus();
        if (!context)
            return {};
        const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
        for (;;) {
            std::vector<Control> found;
            {
                std::lock_guard library(LibraryLock());
                Drain(context);
                Ref<AtspiAccessible> frame(Frame(pid, title));
                int budget = kMaxNodes;
                if (frame)
                    Collect(frame.p, 0, budget, found);
            }
            if (!found.empty() || std::chrono::steady_clock::now() >= deadline) {
                std::vector<WindowId> ids;
                for (Control& c : found) {
                    ids.push_back(kAccessibleBit | WindowId(controls.size()));
                    controls.push_back(std::move(c));
                }
                return ids;
            }
            std::this_thread::sleep_for(kFramePoll);
        }
    }
};

AccessibleWindowSystem::AccessibleWindowSystem(std::shared_ptr<X11WindowSystem> x,
                                               qint64 onlyProcess)
    : d_(std::make_unique<Impl>())
{
    d_->x = std::move(x);
    d_->onlyProcess = onlyProcess;
}

AccessibleWindowSystem::~AccessibleWindowSystem() = default;

std::vector<WindowId> AccessibleWindowSystem::TopLevelWindows()
{
    std::vector<WindowId> windows = d_->x->TopLevelWindows();
    if (d_->onlyProcess > 0)
        std::erase_if(windows, [this](WindowId w) { return d_->x->ProcessId(w) != d_->onlyProcess; });
    return windows;
}

WindowId AccessibleWindowSystem::Owner(WindowId window)
{
    return d_->Find(window) ? 0 : d_->x->Owner(window);
}

std::vector<WindowId> AccessibleWindowSystem::Children(WindowId window)
{
    if (window & kAccessibleBit)
        return {};
    std::vector<WindowId> children = d_->x->Children(window);
    // A toolkit with real control windows (they carry a class) is driven
    // through them; GTK gives its top-level windows only classless helpers.
    for (WindowId child : children) {
        if (!d_->x->ClassName(child).isEmpty())
            return children;
    }
    std::vector<WindowId> controls = d_->AccessibleControls(window);
    return controls.empty() ? children : controls;
}

QString AccessibleWindowSystem::Text(WindowId window)
{
    if (const Impl::Control* c = d_->Find(window))
        return c->text;
    return d_->x->Text(window);
}

QString AccessibleWindowSystem::ClassName(WindowId window)
{
    if (const Impl::Control* c = d_->Find(window))
        return c->className;
    return d_->x->ClassName(window);
}

QString AccessibleWindowSystem::ProcessName(WindowId window)
{
    return d_->Find(window) ? QString() : d_->x->ProcessName(window);
}

bool AccessibleWindowSystem::Click(WindowId window)
{
    const Impl::Control* c = d_->Find(window);
    if (!c)
        return !(window & kAccessibleBit) && d_->x->Click(window);
    if (!ReadyBus())
        return false;
    std::lock_guard library(LibraryLock());
    Ref<AtspiAction> action(atspi_accessible_get_action_iface(c->object));
    if (!action)
        return false;
    const int n = Call<gint>(0, [&](GError** e) { return atspi_action_get_n_actions(action.p, e); });
    int index = n > 0 ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        if (TakeString(Call<gchar*>(nullptr, [&](GError** e) {
                return atspi_action_get_action_name(action.p, i, e);
            })) == QLatin1String("click"))
            index = i;
    }
    return index >= 0
           && Call<gboolean>(FALSE, [&](GError** e) { return atspi_action_do_action(action.p, index, e); });
}

bool AccessibleWindowSystem::Type(WindowId window, const QString& text)
{
    const Impl::Control* c = d_->Find(window);
    if (!c)
        return !(window & kAccessibleBit) && d_->x->Type(window, text);
    if (!ReadyBus())
        return false;
    std::lock_guard library(LibraryLock());
    Ref<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(c->object));
    const QByteArray utf8 = text.toUtf8();
    return editable && Call<gboolean>(FALSE, [&](GError** e) {
               return atspi_editable_text_set_text_contents(editable.p, utf8.constData(), e);
           });
}

}  // namespace sw
