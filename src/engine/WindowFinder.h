#pragma once
#include "engine/WindowSystem.h"

namespace sw {

// What a watched-for window looks like; empty criteria are not checked.
// Each is a case-insensitive substring of the text or the class (windows)
// or of the executable name (processes).
struct WindowTraits {
    QString processName;
    QString windowText;
    QString ownerProcessName;
    QString ownerWindowText;
};

// The first top-level window meeting every non-empty criterion, or 0. With
// none given it is the first window.
WindowId FindWindowByTraits(WindowSystem& ws, const WindowTraits& traits);

// The n-th (from 1) descendant of class className: direct children first,
// then each child's subtree searched for what is still missing after the
// direct children.
WindowId FindChildByClass(WindowSystem& ws, WindowId window, const QString& className, int n);
// The first descendant of class className whose text equals text, the same
// walk, case-insensitive.
WindowId FindChildByClassAndText(WindowSystem& ws, WindowId window, const QString& className,
                                 const QString& text);

}  // namespace sw
