#pragma once
#include "base/CancelToken.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sw {

struct ProcessOptions {
    int timeLimitMs = 0;              // 0: no limit
    QString workingDir;               // empty: inherit
    QProcessEnvironment environment;  // empty: inherit
    CancelToken cancel;               // ends the run early when cancelled
};

struct ProcessResult {
    bool started = false;
    bool timedOut = false;     // killed at the time limit
    bool interrupted = false;  // killed because the run was stopped
    bool crashed = false;      // ended by a signal
    int exitCode = -1;
    QString output;            // standard output and error, CR LF line ends
    QString startError;        // why it could not be started
};

// Runs a program with an argument list (never through a shell), collects
// both output streams to the end and waits until it ends, the time limit
// passes or the run is cancelled (or the application shuts down); in the
// last cases it is killed. Blocks the calling thread, which therefore is a
// worker thread, never the main one. The child is killed as well should
// this process die first.
ProcessResult RunConsoleCapture(const QString& program, const QStringList& arguments,
                                const ProcessOptions& options = {});

// Turns every line end into CR LF.
QString NormaliseLineEnds(const QString& text);

}  // namespace sw
