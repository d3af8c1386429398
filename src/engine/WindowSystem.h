#pragma once
#include <QString>
#include <QtGlobal>

#include <vector>

namespace sw {

// The few window-system operations the dialog watchdog needs. A window is an
// opaque id, 0 for none.
using WindowId = quint64;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Top-level windows in the system's order.
    virtual std::vector<WindowId> TopLevelWindows() = 0;
    // The window a top-level window belongs to (its transient owner), or 0.
    virtual WindowId Owner(WindowId window) = 0;
    // Direct children in stacking order, bottom first.
    virtual std::vector<WindowId> Children(WindowId window) = 0;
    virtual QString Text(WindowId window) = 0;
    virtual QString ClassName(WindowId window) = 0;
    // The executable name of the owning process, empty when unknown.
    virtual QString ProcessName(WindowId window) = 0;
    virtual bool Click(WindowId window) = 0;
    virtual bool Type(WindowId window, const QString& text) = 0;
};

}  // namespace sw
