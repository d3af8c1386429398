/*
 * Checks the support mail link built from the facts of an error. ErrorReportMailto joins caption,
 * OS text, an optional office version and the error lines into a percent-encoded mailto link with
 * CRLF line ends. It takes the address from set.ini in the folder named by SLIDEWRIGHT_HOME when
 * the value is usable, and from a built-in address otherwise. CollectErrorReportFacts is checked
 * against this machine, including an office version read by running soffice directly.
 */
#include "app/ErrorReport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace sw;

namespace {

// Address handed to ErrorReportMailto explicitly, so the exact-text cases do not depend on any
// settings file.
const QString kAddress = QStringLiteral("help@quillmark.example");

// Subject and the first body part, the same in every mail.
const QString kHead = QStringLiteral(
    "mailto:help@quillmark.example?Subject=Conversion%20Error%2C%20please%20help%21"
    "&Body=Please%20fill%20in%20details%20of%20your%20error%20to%20send%20in%20for%20support.%0D%0A%0D%0A");

// Three lines: product name, kernel and build; kOsEncoded shows each line break becoming an
// encoded blank (%20), with one CRLF only at the end of the OS part.
const QString kOs = QStringLiteral("Debian GNU/Linux 12 (bookworm)\n6.1.0-18-amd64\n(Build #1 SMP 6.1.76-1)");
const QString kOsEncoded =
    QStringLiteral("OS%20%3A%20Debian%20GNU%2FLinux%2012%20%28bookworm%29%206.1.0-18-amd64%20"
                   "%28Build%20%231%20SMP%206.1.76-1%29%0D%0A");

// One link case: a name printed on failure, the facts to encode and the whole expected link.
struct MailCase {
    const char* name;
    ErrorReportFacts facts;
    QString expected;
};

TEST(ErrorReportMail, LinkTextIsExact)
{
    // Parts come in a fixed order (product, OS, office version, error logs), each ended by CRLF;
    // an empty office version drops its part, while the error label stays even with no lines. The
    // last case shows reserved and non-ASCII characters encoded byte by byte from UTF-8, '~'
    // included, letters, digits, '-' and '.' left as they are, and a CRLF inside an error line
    // becoming %0D%0A.
    const MailCase cases[] = {
        {"office version and a path with blanks",
         {QStringLiteral("Slidewright 0.1.0"), kOs, QStringLiteral("7"),
          {QStringLiteral("Error, /data/My Talks/q3.ppt, reason is gone")}},
         kHead + "Product%20Name%20%3A%20Slidewright%200.1.0%0D%0A" + kOsEncoded
             + "Office%20Version%20%3A%207%0D%0A"
             + "Error%20Logs%20%3A%20%0D%0AError%2C%20%2Fdata%2FMy%20Talks%2Fq3.ppt%2C%20reason%20is%20gone%0D%0A"},
        {"no office version: the part is left out",
         {QStringLiteral("Slidewright"), kOs, QString(), {QStringLiteral("a"), QStringLiteral("b")}},
         kHead + "Product%20Name%20%3A%20Slidewright%0D%0A" + kOsEncoded
             + "Error%20Logs%20%3A%20%0D%0Aa%0D%0Ab%0D%0A"},
        {"no error lines: every label is still there",
         {QStringLiteral("Slidewright"), kOs, QStringLiteral("24"), {}},
         kHead + "Product%20Name%20%3A%20Slidewright%0D%0A" + kOsEncoded
             + "Office%20Version%20%3A%2024%0D%0AError%20Logs%20%3A%20%0D%0A"},
        {"UTF-8 bytes and reserved characters",
         {QStringLiteral("Slidewright – Prüfung"), QStringLiteral("Linux"), QString(),
          {QStringLiteral("/in/Bericht ä€.pptx: a&b=c?d#e+f%g~h*i'j\tk\"l"), QStringLiteral("line\r\nbreak")}},
         kHead + "Product%20Name%20%3A%20Slidewright%20%E2%80%93%20Pr%C3%BCfung%0D%0A"
             + "OS%20%3A%20Linux%0D%0A"
             + "Error%20Logs%20%3A%20%0D%0A"
             + "%2Fin%2FBericht%20%C3%A4%E2%82%AC.pptx%3A%20a%26b%3Dc%3Fd%23e%2Bf%25g%7Eh%2Ai%27j%09k%22l%0D%0A"
             + "line%0D%0Abreak%0D%0A"},
    };
    // Compared as std::string so a failure prints both links as text.
    for (const MailCase& c : cases)
        EXPECT_EQ(ErrorReportMailto(c.facts, kAddress).toStdString(), c.expected.toStdString()) << c.name;
}

// The address comes from set.ini of the data folder; a value that would add
// its own query to the link is not taken.
TEST(ErrorReportMail, SupportAddressFromSettings)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Restores SLIDEWRIGHT_HOME however the test ends; isNull tells an unset variable from one set
    // to an empty value, so an unset one is unset again rather than left empty.
    struct HomeGuard {
        QByteArray previous = qgetenv("SLIDEWRIGHT_HOME");
        ~HomeGuard()
        {
            if (previous.isNull())
                qunsetenv("SLIDEWRIGHT_HOME");
            else
                qputenv("SLIDEWRIGHT_HOME", previous);
        }
    } guard;
    // Points the data folder at the empty temporary folder, so no set.ini exists until writeIni
    // creates one.
    qputenv("SLIDEWRIGHT_HOME", home.path().toUtf8());
    const ErrorReportFacts facts{QStringLiteral("Slidewright"), QStringLiteral("Linux"), {}, {}};
    const QString iniPath = home.filePath(QStringLiteral("set.ini"));
    // Rewrites set.ini with the one key under its section; an ASSERT failure here returns only
    // from the lambda, so the loop goes on to the next case.
    auto writeIni = [&](const QByteArray& value) {
        QFile ini(iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Quillmark\\Slidewright]\r\nSupport Mail Address=" + value + "\r\n");
    };

    // With no settings file, the built-in address is used.
    EXPECT_TRUE(ErrorReportMailto(facts).startsWith(QLatin1String("mailto:support@slidewright.example?Subject=")));
    EXPECT_FALSE(QFile::exists(iniPath)) << "building the link never writes settings";

    // Surrounding blanks are trimmed; an empty value, one carrying '?' or '&', or plain text such
    // as "no address" falls back to the built-in address.
    const struct {
        QByteArray value;
        const char* expectedStart;
    } cases[] = {
        {"help@quillmark.example", "mailto:help@quillmark.example?Subject="},
        {"  help@quillmark.example  ", "mailto:help@quillmark.example?Subject="},
        {"", "mailto:support@slidewright.example?Subject="},
        {"x@y.example?cc=other@z.example", "mailto:support@slidewright.example?Subject="},
        {"x@y.example&Body=spam", "mailto:support@slidewright.example?Subject="},
        {"no address", "mailto:support@slidewright.example?Subject="},
    };
    for (const auto& c : cases) {
        writeIni(c.value);
        const QString link = ErrorReportMailto(facts);
        EXPECT_TRUE(link.startsWith(QLatin1String(c.expectedStart))) << c.value.constData() << " -> "
                                                                      << link.toStdString();
        // One '?' in the whole link shows that no value added a query of its own.
        EXPECT_EQ(link.count(u'?'), 1);
    }
}

// The major version the office itself prints, asked without the UNO side.
QString OfficeMajorVersion()
{
    // Looks for soffice on the search path first, then in the usual LibreOffice program folder;
    // with neither, an empty string comes back, and the test then expects an empty office version
    // in the facts as well.
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty() && QFile::exists(QStringLiteral("/usr/lib/libreoffice/program/soffice")))
        program = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    if (program.isEmpty())
        return {};
    QTemporaryDir home;
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME is a temporary folder, so whatever the office writes under HOME at start goes there and
    // is removed afterwards.
    env.insert(QStringLiteral("HOME"), home.path());
    office.setProcessEnvironment(env);
    office.start(program, {QStringLiteral("--version")});
    // Waits up to 60 seconds; the output read next is whatever the office printed by then.
    office.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("(\\d+)\\.\\d+")).match(QString::fromUtf8(office.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

TEST(ErrorReportMail, FactsOfThisMachine)
{
    const ErrorReportFacts facts =
        CollectErrorReportFacts(QStringLiteral("Slidewright 1"), {QStringLiteral("Error, x")});
    EXPECT_EQ(facts.caption, QStringLiteral("Slidewright 1"));
    EXPECT_EQ(facts.errorLines, QStringList{QStringLiteral("Error, x")});

    // The OS text must be exactly three lines: the pretty product name without quote marks, the
    // kernel version, and a "(Build #...)" line.
    const QStringList os = facts.osText.split(u'\n');
    ASSERT_EQ(os.size(), 3) << facts.osText.toStdString();
    EXPECT_EQ(os[0].toStdString(), QSysInfo::prettyProductName().toStdString());
    EXPECT_FALSE(os[0].contains(u'"'));
    EXPECT_EQ(os[1].toStdString(), QSysInfo::kernelVersion().toStdString());
    EXPECT_TRUE(os[2].startsWith(QLatin1String("(Build #")) && os[2].endsWith(u')')) << os[2].toStdString();

    // Both sides are empty when no office is found; otherwise the major numbers must agree.
    EXPECT_EQ(facts.officeVersion.toStdString(), OfficeMajorVersion().toStdString());
}

}  // namespace
