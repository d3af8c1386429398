/*
 * Builds the support mail for a run's errors. The system name comes from os-release and uname, and
 * the office's major version from its bootstrap file. Subject and body are then encoded byte by
 * byte into one mailto link. The one-argument ErrorReportMailto reads the address from the program
 * settings; when the configured one fails PlainAddress, it falls back to the value the settings
 * held before loading.
 */
#include "app/ErrorReport.h"

#include "app/ProgramSettings.h"
#include "base/DataDirs.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "engine/Host.h"
#include "engine/OfficeProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/utsname.h>

namespace sw {

namespace {

// Line ends of the mail body.
const QString kCrLf = QStringLiteral("\r\n");

// One value of an os-release file: quotes removed, shell escapes undone.
QString OsReleaseValue(QString value)
{
    // Only a matching pair of quotes is stripped, then escapes of ", \, $ and ` are undone:
    // PRETTY_NAME="Sys \"1\"" gives Sys "1". trimmed also drops the line break readLine keeps.
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    static const QRegularExpression escape(QStringLiteral("\\\\([\"\\\\$`])"));
    return value.replace(escape, QStringLiteral("\\1"));
}

QString PrettyName()
{
    // The first file that opens and holds PRETTY_NAME wins; if none does, "Linux" is used.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            if (line.startsWith(QLatin1String("PRETTY_NAME=")))
                return OsReleaseValue(line.mid(int(qstrlen("PRETTY_NAME="))));
        }
    }
    return QStringLiteral("Linux");
}

QString OperatingSystemText()
{
    QString text = PrettyName();
    struct utsname names {};
    // If uname fails, the text is the pretty name alone.
    if (uname(&names) == 0) {
        text += u'\n' + QString::fromUtf8(names.release);
        text += QStringLiteral("\n(Build ") + QString::fromUtf8(names.version) + u')';
    }
    return text;
}

// The major version of the office conversions would start, from the
// bootstrap file beside its program ("ProductKey=LibreOffice 7.4"): a file
// read instead of a start of the office.
QString InstalledOfficeVersion()
{
    const QString binary = FindOfficeBinary(DefaultOfficeCandidates());
    if (binary.isEmpty())
        return {};
    IniFile bootstrap(QFileInfo(binary).absolutePath() + QStringLiteral("/bootstraprc"));
    if (!bootstrap.Load())
        return {};
    const int version = ParseVersionNumber(bootstrap.Value(QStringLiteral("Bootstrap"), QStringLiteral("ProductKey")));
    // A negative parse result gives an empty version, which leaves the office line out of the
    // mail.
    return version < 0 ? QString() : QString::number(version);
}

// A configured address may not carry its own "?", "&" or "#": it would
// change the subject or body of the mail.
bool PlainAddress(const QString& address)
{
    // One "@" with text on both sides and no blanks, "?", "&", "#" or "%": "a@b" passes,
    // "a@b?cc=c" fails.
    static const QRegularExpression plain(QStringLiteral("^[^\\s?&#%@]+@[^\\s?&#%@]+$"));
    return plain.match(address).hasMatch();
}

}  // namespace

ErrorReportFacts CollectErrorReportFacts(const QString& caption, const QStringList& errorLines)
{
    return {caption, OperatingSystemText(), InstalledOfficeVersion(), errorLines};
}

QString EncodeMailPart(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    // Works on UTF-8 bytes, so "é" becomes "%C3%A9"; the high nibble is written first.
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_') {
            out += QLatin1Char(c);
        } else if (byte == ' ') {
            out += QStringLiteral("%20");
        } else {
            out += u'%';
            out += QLatin1Char(kHex[byte >> 4]);
            out += QLatin1Char(kHex[byte & 0x0F]);
        }
    }
    return out;
}

QString ErrorReportMailto(const ErrorReportFacts& facts, const QString& supportAddress)
{
    QString link = QStringLiteral("mailto:") + supportAddress + QStringLiteral("?Subject=")
                   + EncodeMailPart(Tr("Conversion Error, please help!")) + QStringLiteral("&Body=");
    link += EncodeMailPart(Tr("Please fill in details of your error to send in for support.") + kCrLf + kCrLf);
    link += EncodeMailPart(Tr("Product Name : ") + facts.caption + kCrLf);
    // Line breaks in the system text become spaces so the OS stays on one line.
    link += EncodeMailPart(Tr("OS : ") + QString(facts.osText).replace(u'\n', u' ') + kCrLf);
    if (!facts.officeVersion.isEmpty())
        link += EncodeMailPart(Tr("Office Version : ") + facts.officeVersion + kCrLf);
    QString errors = Tr("Error Logs : ") + kCrLf;
    for (const QString& line : facts.errorLines)
        errors += line + kCrLf;
    // Each part is encoded on its own; since the encoding is per byte, this equals encoding the
    // whole body at once.
    return link + EncodeMailPart(errors);
}

QString ErrorReportMailto(const ErrorReportFacts& facts)
{
    ProgramSettings settings(DataDir());
    // Kept as the fallback for a loaded address that is not plain.
    const QString fallback = settings.supportMailAddress;
    settings.Load(false);
    const QString address = PlainAddress(settings.supportMailAddress) ? settings.supportMailAddress : fallback;
    return ErrorReportMailto(facts, address);
}

}  // namespace sw
