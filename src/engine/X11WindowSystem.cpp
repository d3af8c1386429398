#include "engine/X11WindowSystem.h"

#include <QFile>
#include <QFileInfo>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <mutex>

namespace sw {

namespace {

// Windows of other processes may vanish at any moment; Xlib's default
// handler would end this process on the BadWindow that follows.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

void InstallErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(IgnoreXError); });
}

}  // namespace

struct X11WindowSystem::Impl {
    Display* display = nullptr;
    bool xtest = false;
    Atom wmState = None;
    Atom netWmName = None;
    Atom netWmPid = None;
    Atom utf8 = None;

    QByteArray Property(Window w, Atom property, Atom type) const
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, property, 0, 1024, False, type, &actualType, &format,
                               &count, &after, &data)
                != Success
            || !data)
            return {};
        QByteArray bytes(reinterpret_cast<const char*>(data),
                         qsizetype(count) * (format == 32 ? qsizetype(sizeof(long)) : format / 8));
        XFree(data);
        return actualType == None ? QByteArray() : bytes;
    }

    bool IsClient(Window w) const
    {
        return !Property(w, wmState, AnyPropertyType).isEmpty()
               || !Property(w, XA_WM_CLASS, XA_STRING).isEmpty();
    }

    std::vector<Window> QueryChildren(Window w) const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, w, &root, &parent, &children, &count) && children) {
            result.assign(children, children + count);
            XFree(children);
        }
        return result;
    }

    // The client window inside a window manager's frame.
    Window ClientOf(Window frame, int depth = 0) const
    {
        if (IsClient(frame))
            return frame;
        if (depth > 3)
            return 0;
        for (Window child : QueryChildren(frame)) {
            if (Window c = ClientOf(child, depth + 1))
                return c;
        }
        return 0;
    }

    bool Viewable(Window w) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, w, &attributes)
               && attributes.map_state == IsViewable;
    }
};

X11WindowSystem::X11WindowSystem(const QString& displayName) : d_(std::make_unique<Impl>())
{
    if (displayName.isEmpty())
        return;
    InstallErrorHandler();
    d_->display = XOpenDisplay(displayName.toLocal8Bit().constData());
    if (!d_->display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    d_->xtest = XTestQueryExtension(d_->display, &event, &error, &major, &minor);
    d_->wmState = XInternAtom(d_->display, "WM_STATE", False);
    d_->netWmName = XInternAtom(d_->display, "_NET_WM_NAME", False);
    d_->netWmPid = XInternAtom(d_->display, "_NET_WM_PID", False);
    d_->utf8 = XInternAtom(d_->display, "UTF8_STRING", False);
}

X11WindowSystem::~X11WindowSystem()
{
    if (d_->display)
        XCloseDisplay(d_->display);
}

bool X11WindowSystem::Connected() const
{
    return d_->display != nullptr;
}

std::vector<WindowId> X11WindowSystem::TopLevelWindows()
{
    std::vector<WindowId> result;
    if (!d_->display)
        return result;
    const std::vector<Window> frames = d_->QueryChildren(DefaultRootWindow(d_->display));
    // The server lists the bottom-most first; the topmost is looked at first.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (!d_->Viewable(*it))
            continue;
        if (Window client = d_->ClientOf(*it))
            result.push_back(client);
    }
    return result;
}

WindowId X11WindowSystem::Owner(WindowId window)
{
    Window owner = 0;
    if (!d_->display || !XGetTransientForHint(d_->display, Window(window), &owner))
        return 0;
    return owner;
}

std::vector<WindowId> X11WindowSystem::Children(WindowId window)
{
    if (!d_->display)
        return {};
    const std::vector<Window> children = d_->QueryChildren(Window(window));
    return {children.begin(), children.end()};
}

QString X11WindowSystem::Text(WindowId window)
{
    if (!d_->display || window == 0)
        return {};
    const QByteArray utf8 = d_->Property(Window(window), d_->netWmName, d_->utf8);
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(d_->Property(Window(window), XA_WM_NAME, XA_STRING));
}

QString X11WindowSystem::ClassName(WindowId window)
{
    if (!d_->display || window == 0)
        return {};
    // WM_CLASS is the instance name and the class name, each ending in a NUL.
    const QList<QByteArray> parts =
        d_->Property(Window(window), XA_WM_CLASS, XA_STRING).split('\0');
    if (parts.size() >= 2 && !parts[1].isEmpty())
        return QString::fromLatin1(parts[1]);
    return parts.isEmpty() ? QString() : QString::fromLatin1(parts[0]);
}

qint64 X11WindowSystem::ProcessId(WindowId window)
{
    if (!d_->display || window == 0)
        return 0;
    const QByteArray pid = d_->Property(Window(window), d_->netWmPid, XA_CARDINAL);
    if (pid.size() < qsizetype(sizeof(long)))
        return 0;
    return *reinterpret_cast<const long*>(pid.constData());
}

QString X11WindowSystem::ProcessName(WindowId window)
{
    const qint64 id = ProcessId(window);
    if (id <= 0)
        return {};
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName().left(260);
    QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool X11WindowSystem::Click(WindowId window)
{
    if (!d_->display || !d_->xtest || !d_->Viewable(Window(window)))
        return false;
    Display* dpy = d_->display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, Window(window), &attributes))
        return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, Window(window), attributes.root, attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    XSetInputFocus(dpy, Window(window), RevertToParent, CurrentTime);
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    return true;
}

bool X11WindowSystem::Type(WindowId window, const QString& text)
{
    if (!d_->display || !d_->xtest || !d_->Viewable(Window(window)))
        return false;
    Display* dpy = d_->display;
    XSetInputFocus(dpy, Window(window), RevertToParent, CurrentTime);
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    for (QChar c : text) {
        KeySym sym = c.unicode();
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            sym = XK_Return;
        else if (c == QLatin1Char('\t'))
            sym = XK_Tab;
        else if (c.unicode() > 0xff)
            return false;  // the macro language types 8-bit characters
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (code == 0)
            return false;
        const bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
        if (shifted)
            XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    }
    XSync(dpy, False);
    return true;
}

}  // namespace sw
