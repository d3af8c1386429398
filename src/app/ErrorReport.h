#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// What goes into the mail that reports a run's errors to the support team.
struct ErrorReportFacts {
    QString caption;        // the main window's caption
    QString osText;         // system name, kernel release, build; one per line
    QString officeVersion;  // the office's major version, empty when it cannot be asked
    QStringList errorLines;
};

// Gathers the facts of this machine: the system from /etc/os-release and
// uname, the office version from the installed office (no office is started).
ErrorReportFacts CollectErrorReportFacts(const QString& caption, const QStringList& errorLines);

// The whole "mailto:..." link, subject and body encoded byte by byte, to the
// address of set.ini's "Support Mail Address" (the project's own otherwise).
QString ErrorReportMailto(const ErrorReportFacts& facts);

// The same link to the given address.
QString ErrorReportMailto(const ErrorReportFacts& facts, const QString& supportAddress);

// Keeps letters, digits, "-", "." and "_"; a blank becomes %20 and every
// other UTF-8 byte %XX (upper-case hex).
QString EncodeMailPart(const QString& text);

}  // namespace sw
