// A dialog for the watchdog's tests, in plain Xlib: an edit field and the
// buttons "OK" and "Cancel", each a window of its own with WM_CLASS "edit"
// or "button". It reports on stdout what it receives, one line each:
// "shown", "clicked <caption>", "text <edit contents>". With "bare" it has
// no control windows, as a toolkit that draws its controls itself.
// Usage: sw_test_dialog TITLE [SHOW_AFTER_MS [bare]]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

Window MakeChild(Display* dpy, Window parent, const char* cls, const char* text, int x, int y)
{
    Window w = XCreateSimpleWindow(dpy, parent, x, y, 90, 30, 1, BlackPixel(dpy, 0),
                                   WhitePixel(dpy, 0));
    XClassHint hint{const_cast<char*>(cls), const_cast<char*>(cls)};
    XSetClassHint(dpy, w, &hint);
    XStoreName(dpy, w, text);
    XSelectInput(dpy, w, ButtonPressMask | KeyPressMask);
    return w;
}

}  // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 2;
    const char* title = argc > 1 ? argv[1] : "Test Dialog";
    if (argc > 2)
        usleep(useconds_t(std::atoi(argv[2])) * 1000);
    Window top = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 20, 20, 320, 120, 1,
                                     BlackPixel(dpy, 0), WhitePixel(dpy, 0));
    XClassHint hint{const_cast<char*>("swdialog"), const_cast<char*>("SwDialog")};
    XSetClassHint(dpy, top, &hint);
    XStoreName(dpy, top, title);
    const long pid = getpid();
    XChangeProperty(dpy, top, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(dpy, top, StructureNotifyMask);
    // Created in tab order: the edit field, then OK, then Cancel.
    const bool bare = argc > 3 && std::strcmp(argv[3], "bare") == 0;
    Window edit = bare ? None : MakeChild(dpy, top, "edit", "", 10, 10);
    Window ok = bare ? None : MakeChild(dpy, top, "button", "OK", 10, 70);
    Window cancel = bare ? None : MakeChild(dpy, top, "button", "Cancel", 120, 70);
    XMapSubwindows(dpy, top);
    XMapWindow(dpy, top);
    std::string typed;
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify && e.xmap.window == top) {
            std::printf("shown\n");
        } else if (e.type == ButtonPress) {
            std::printf("clicked %s\n", e.xbutton.window == ok       ? "OK"
                                        : e.xbutton.window == cancel ? "Cancel"
                                                                     : "other");
        } else if (e.type == KeyPress && e.xkey.window == edit) {
            char buffer[8] = {};
            KeySym sym = 0;
            const int n = XLookupString(&e.xkey, buffer, sizeof buffer, &sym, nullptr);
            if (n > 0) {
                typed.append(buffer, std::size_t(n));
                std::printf("text %s\n", typed.c_str());
            }
        }
    }
}
