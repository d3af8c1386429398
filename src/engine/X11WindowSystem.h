#pragma once
#include "engine/WindowSystem.h"

#include <memory>

namespace sw {

// The window system on an X server: top-level windows are the viewable
// client windows, the owner is WM_TRANSIENT_FOR, the class is WM_CLASS, the
// process comes from _NET_WM_PID, and clicks and keys go through XTest.
// Without a display (or with one that cannot be opened) it sees no windows
// and does nothing.
class X11WindowSystem final : public WindowSystem {
public:
    // displayName as in DISPLAY (":99"); empty means no display.
    explicit X11WindowSystem(const QString& displayName);
    ~X11WindowSystem() override;

    bool Connected() const;

    std::vector<WindowId> TopLevelWindows() override;
    WindowId Owner(WindowId window) override;
    std::vector<WindowId> Children(WindowId window) override;
    QString Text(WindowId window) override;
    QString ClassName(WindowId window) override;
    QString ProcessName(WindowId window) override;
    // The id of the owning process (_NET_WM_PID), 0 when unknown.
    qint64 ProcessId(WindowId window);
    bool Click(WindowId window) override;
    bool Type(WindowId window, const QString& text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace sw
