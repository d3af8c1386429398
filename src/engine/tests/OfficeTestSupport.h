/*
 * Helpers shared by the office tests: one Qt application object, paths into the test corpus, page
 * counts and other fields read through the pdfinfo command-line tool, SHA-256 digests of files,
 * and a check whether a process id still runs, read from Linux /proc. Each helper is inline, takes
 * plain paths or ids, and returns an empty or negative value instead of failing.
 */
#pragma once
// Shared helpers of the office tests.
#include "engine/Host.h"

#include "base/tests/QtApp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace sw::officetest {

inline QCoreApplication& App()
{
    // Dereferences the pointer EnsureQtApp returns, so callers get a reference to the same
    // application.
    return *EnsureQtApp();
}

inline QString Corpus(const QString& name)
{
    // The macro is joined to "/" as adjacent string literals, so Corpus("a.pptx") gives the corpus
    // directory followed by "/a.pptx".
    return QStringLiteral(SLIDEWRIGHT_CORPUS_DIR "/") + name;
}

// pdfinfo's value of a field ("Pages", "Title"); empty when it can not read the file.
inline QString PdfInfo(const QString& pdf, const QString& field)
{
    QProcess p;
    // "--" ends pdfinfo's options, so a path starting with '-' is still read as the file.
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("--"), pdf});
    // Waits at most 60 seconds; whatever output arrived by then is parsed.
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // MultilineOption lets ^ and $ match at each line, so a line "Pages:          12" yields "12".
    // The field name goes into the pattern unescaped.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline int PdfPages(const QString& pdf)
{
    bool ok = false;
    const int n = PdfInfo(pdf, QStringLiteral("Pages")).toInt(&ok);
    // -1 when the field is missing or its value is not a whole number.
    return ok ? n : -1;
}

inline QByteArray Checksum(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, never equal to a real 32-byte digest.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

inline bool ProcessAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended already.
    const QByteArray s = stat.readAll();
    // The command name sits in parentheses and may itself contain ')', so the last ')' is taken;
    // the state letter follows it after one blank. For "123 (gs) S 1 ..." that ')' is at 7 and the
    // state 'S' at 9.
    const int close = s.lastIndexOf(')');
    return close > 0 && close + 2 < s.size() && s.at(close + 2) != 'Z';
}

}  // namespace sw::officetest
