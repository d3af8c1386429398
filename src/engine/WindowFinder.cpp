#include "engine/WindowFinder.h"

namespace sw {

namespace {

bool TextOrClassContains(WindowSystem& ws, WindowId w, const QString& needle)
{
    if (w == 0)
        return false;
    return ws.Text(w).toLower().contains(needle) || ws.ClassName(w).toLower().contains(needle);
}

bool ProcessContains(WindowSystem& ws, WindowId w, const QString& needle)
{
    return w != 0 && ws.ProcessName(w).toLower().contains(needle);
}

bool ClassIs(WindowSystem& ws, WindowId w, const QString& className)
{
    return ws.ClassName(w).compare(className, Qt::CaseInsensitive) == 0;
}

template <class Match>
WindowId FindChild(WindowSystem& ws, WindowId window, int n, const Match& match)
{
    const std::vector<WindowId> children = ws.Children(window);
    int found = 0;
    for (WindowId child : children) {
        if (match(child) && ++found == n)
            return child;
    }
    for (WindowId child : children) {
        if (ws.Children(child).empty())
            continue;
        if (WindowId r = FindChild(ws, child, n - found, match))
            return r;
    }
    return 0;
}

}  // namespace

WindowId FindWindowByTraits(WindowSystem& ws, const WindowTraits& traits)
{
    const QString ownerText = traits.ownerWindowText.toLower();
    const QString ownerProcess = traits.ownerProcessName.toLower();
    const QString text = traits.windowText.toLower();
    const QString process = traits.processName.toLower();
    const int required = !ownerText.isEmpty() + !ownerProcess.isEmpty() + !text.isEmpty()
                         + !process.isEmpty();
    for (WindowId w : ws.TopLevelWindows()) {
        const WindowId owner = ws.Owner(w);
        int matches = 0;
        if (!ownerText.isEmpty() && TextOrClassContains(ws, owner, ownerText))
            ++matches;
        if (!ownerProcess.isEmpty() && ProcessContains(ws, owner, ownerProcess))
            ++matches;
        if (!text.isEmpty() && TextOrClassContains(ws, w, text))
            ++matches;
        if (!process.isEmpty() && ProcessContains(ws, w, process))
            ++matches;
        if (matches == required)
            return w;
    }
    return 0;
}

WindowId FindChildByClass(WindowSystem& ws, WindowId window, const QString& className, int n)
{
    if (n < 1)
        return 0;
    return FindChild(ws, window, n, [&](WindowId w) { return ClassIs(ws, w, className); });
}

WindowId FindChildByClassAndText(WindowSystem& ws, WindowId window, const QString& className,
                                 const QString& text)
{
    return FindChild(ws, window, 1, [&](WindowId w) {
        return ClassIs(ws, w, className) && ws.Text(w).compare(text, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace sw
