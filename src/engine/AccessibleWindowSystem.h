#pragma once
#include "engine/WindowSystem.h"

#include <memory>

namespace sw {

class X11WindowSystem;

// The window system of a toolkit that draws its controls without windows of
// their own (GTK): top-level windows, titles, classes and processes come from
// the X server; a window without child controls there gets the push buttons
// ("button") and text fields ("edit") of its accessible frame on the
// accessibility bus (AT-SPI), in the dialog's order. A click is the control's
// "click" action, typed text replaces the field's contents.
//
// Accessibility calls are blocking D-Bus calls: they run on the calling
// thread (the watchdog's, never the main one), each bounded by a timeout.
// Without a bus the windows simply have no accessible children.
class AccessibleWindowSystem final : public WindowSystem {
public:
    // With onlyProcess set, the top-level windows of that process alone:
    // offices working side by side on one display answer their own dialogs.
    explicit AccessibleWindowSystem(std::shared_ptr<X11WindowSystem> x, qint64 onlyProcess = 0);
    ~AccessibleWindowSystem() override;

    std::vector<WindowId> TopLevelWindows() override;
    WindowId Owner(WindowId window) override;
    std::vector<WindowId> Children(WindowId window) override;
    QString Text(WindowId window) override;
    QString ClassName(WindowId window) override;
    QString ProcessName(WindowId window) override;
    bool Click(WindowId window) override;
    bool Type(WindowId window, const QString& text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace sw
