#pragma once
#include "engine/WindowSystem.h"

#include <QStringList>

#include <functional>

namespace sw {

// Plays the small macro language that answers a dialog, one command a line:
//   edit#N=text   types text into the N-th "edit" control
//   button#N      clicks the N-th "button" control
//   button(Cap)   clicks the button captioned Cap (case-insensitive)
//   delay(N)      waits N milliseconds
//   [anything     ignored
// Keywords are case-insensitive; N counts from 1.
class WindowMacro {
public:
    // sleep waits the given milliseconds; tests may count instead.
    explicit WindowMacro(WindowSystem& ws, std::function<void(int)> sleep = {});

    const QStringList& Commands() const { return commands_; }
    void SetCommands(const QStringList& lines) { commands_ = lines; }

    // Runs the lines against window; stops at the first line that fails and
    // returns its error text, empty when every line ran.
    QString RunMacro(WindowId window, const QString& macroText);

private:
    bool RunLine(WindowId window, const QString& line);

    WindowSystem& ws_;
    std::function<void(int)> sleep_;
    QStringList commands_;
};

}  // namespace sw
