/*
 * Helpers for the watch tests: a polling wait that keeps the Qt event loop running, file writing,
 * a tiny PDF produced once by Ghostscript and cached, and counting files that match a wildcard.
 */
#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

namespace sw::test {

// Serves the event loop until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // A short nested loop lets queued signals and timers run between checks, so a wait may
        // overshoot the timeout by about one 20 ms pass.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void Touch(const QString& path, const QByteArray& content = "x")
{
    // WriteOnly truncates an existing file; an open failure is silently ignored.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// A one-page PDF of one inch square, made by Ghostscript: quick to render.
inline QByteArray SmallPdf()
{
    static QByteArray pdf;
    // An empty result is never cached, so a failed Ghostscript run is retried on each call.
    if (!pdf.isEmpty())
        return pdf;
    // The process id keeps parallel test runs from sharing a file.
    const QString path = QDir::tempPath() + QStringLiteral("/sw-watch-small-%1.pdf").arg(QCoreApplication::applicationPid());
    QProcess::execute(QStringLiteral("gs"),
                      {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
                       QStringLiteral("-dDEVICEWIDTHPOINTS=72"), QStringLiteral("-dDEVICEHEIGHTPOINTS=72"),
                       QStringLiteral("-dFIXEDMEDIA"), QStringLiteral("-o"), path, QStringLiteral("-c"),
                       QStringLiteral("/Helvetica findfont 20 scalefont setfont 10 30 moveto (Hi) show showpage")});
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        pdf = file.readAll();
    QFile::remove(path);
    return pdf;
}

inline int CountFiles(const QString& dir, const QString& pattern)
{
    // Only regular files are counted.
    return QDir(dir).entryList({pattern}, QDir::Files).size();
}

}  // namespace sw::test
