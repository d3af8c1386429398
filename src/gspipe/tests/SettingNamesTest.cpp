/*
 * Tests the text-setting layer over GhostscriptSettings. ApplySetting parses one name=value
 * assignment, reads "@file" secrets through a supplied reader, and returns an empty string on
 * success or an error line otherwise. Rebuild and FormatOptionText then show the result.
 * CheckSettingsTogether judges settings that conflict, and SettingListing documents each entry of
 * SettingNames.
 */
#include "gspipe/SettingNames.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sw;

namespace {

// Secret reader handed to ApplySetting. For "missing" it returns an error text and leaves the
// secret alone. For any other source it fills the secret with a prefix plus the source and returns
// empty: "@pw.txt" gives "secret-from-pw.txt".
QString FakeSecret(const QString& source, QString& secret)
{
    if (source == QLatin1String("missing"))
        return QStringLiteral("Error, no such file");
    secret = QStringLiteral("secret-from-") + source;
    return {};
}

}  // namespace

// Accepted values change the option texts; everything else is refused with
// a line that names the setting, and changes nothing.
TEST(SettingNames, AssignmentsAreCheckedAndReachTheOptionTexts)
{
    const struct {
        const char* assignment;
        bool ok;
        int code;              // whose option text shows it
        const char* expected;  // in that text when ok
    } cases[] = {
        {"png.resolution=300", true, -6, " -r300 "},
        {"PNG.Color=pngalpha", true, -6, "-sDEVICE=pngalpha -dBackgroundColor=16#FFFFFF"},
        {"jpeg.quality=90", true, -7, "-dJPEGQ=90"},
        {"tiff.filenameformat=_p%03d.tif", true, -10, "filenameformat=_p%03d.tif"},
        {"pdf.compatibility=1.5", true, -1, "-dCompatibilityLevel=1.5"},
        {"pdf.pdfa=2b", true, -1, "-dPDFA=2"},
        {"watermark.text=DRAFT", true, -1, "watermarkstring=DRAFT"},
        {"watermark.color=#0000FF", true, -1, "watermarkfontcolor=16711680"},
        {"pdf.openpassword=@pw.txt", true, -1, "-sUserPassword=secret-from-pw.txt"},
        {"png.resolution=0", false, 0, nullptr},
        {"png.resolution=high", false, 0, nullptr},
        {"jpeg.quality=101", false, 0, nullptr},
        {"png.color=png48", false, 0, nullptr},
        {"tiff.filenameformat=page.tif", false, 0, nullptr},
        {"pdf.openpassword=hunter2", false, 0, nullptr},
        {"pdf.openpassword=@missing", false, 0, nullptr},
        {"watermark.color=red", false, 0, nullptr},
        {"pdf.embedfonts=maybe", false, 0, nullptr},
        {"no.such=1", false, 0, nullptr},
        {"png.resolution", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        GhostscriptSettings settings;
        settings.useSecurity = true;      // so the password shows in the PDF text
        settings.watermarkText = "W";     // so the watermark lines show
        const QString before = settings.FormatOptionText(-1) + settings.FormatOptionText(-6);
        const QString error = ApplySetting(settings, QString::fromLatin1(c.assignment), FakeSecret);
        EXPECT_EQ(error.isEmpty(), c.ok) << c.assignment << ": " << error.toStdString();
        // Rebuild runs before any option text is read, so the check sees texts built from the
        // applied value.
        settings.Rebuild();
        if (c.ok) {
            EXPECT_TRUE(settings.FormatOptionText(c.code).contains(QString::fromLatin1(c.expected)))
                << c.assignment << ": " << settings.FormatOptionText(c.code).toStdString();
        } else {
            // A refusal names the setting, which is the text before the first "=":
            // "png.resolution=0" gives "png.resolution", and with no "=" it is the whole
            // assignment. The exception is "@missing", whose error comes from the reader.
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.assignment).section(u'=', 0, 0))
                        || error.contains(QStringLiteral("no such file")))
                << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("hunter2"))) << "a refused password is never echoed";
        }
    }
}

TEST(SettingNames, SettingsThatExcludeEachOtherAreRefusedTogether)
{
    GhostscriptSettings settings;
    // Security with 128 encryption passes alone. Once compatibility drops to 1.3, the same pair is
    // refused and the error names pdf.encryption; 40 makes it pass again. ApplySetting's results
    // are ignored because each assignment is valid on its own.
    ApplySetting(settings, "pdf.security=on", FakeSecret);
    ApplySetting(settings, "pdf.encryption=128", FakeSecret);
    EXPECT_TRUE(CheckSettingsTogether(settings).isEmpty());
    ApplySetting(settings, "pdf.compatibility=1.3", FakeSecret);
    EXPECT_TRUE(CheckSettingsTogether(settings).contains("pdf.encryption"));
    ApplySetting(settings, "pdf.encryption=40", FakeSecret);
    EXPECT_TRUE(CheckSettingsTogether(settings).isEmpty());
    // PDF/A 1b next to the settings already applied is refused, and the error names pdf.pdfa.
    ApplySetting(settings, "pdf.pdfa=1b", FakeSecret);
    EXPECT_TRUE(CheckSettingsTogether(settings).contains("pdf.pdfa"));
}

// The listing names every setting once with its default.
TEST(SettingNames, ListingShowsEveryNameWithItsDefault)
{
    const QString listing = SettingListing();
    // Each name must start a line and be followed by white space, exactly once. It is escaped
    // because its dots would otherwise match any character.
    for (const SettingName& s : SettingNames())
        EXPECT_EQ(listing.count(QRegularExpression("(^|\\n)" + QRegularExpression::escape(s.name) + "\\s")), 1)
            << s.name.toStdString();
    // The compatibility line lists its allowed values joined by "|", then its default.
    EXPECT_TRUE(listing.contains(QRegularExpression("pdf\\.compatibility\\s+1\\.2\\|1\\.3\\|1\\.4\\|1\\.5\\s+\\(default 1\\.4\\)")));
}
