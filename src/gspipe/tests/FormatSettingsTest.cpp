/*
 * Checks GhostscriptSettings: the option text each format code yields by default, and the PDF
 * permission number built from the permission flags. It also checks how the security fields enter
 * the PDF text. Changed fields reach FormatOptionText only after Rebuild; SetAllDefault alone
 * leaves the texts as they were. Each text starts with "ghostscript=". Formats that write one file
 * per page add a CRLF-separated filenameformat line.
 */
#include "gspipe/FormatSettings.h"
#include "gspipe/GhostscriptArgs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Separator between the lines of an option block.
const QString kCrLf = QStringLiteral("\r\n");

TEST(FormatSettings, DefaultOptionTexts)
{
    struct Row {
        int code;
        QString text;
    };
    // -13 has no catalogue entry but still has a text. It is the only one with no blank before its
    // CRLF, and its pattern has no leading dash.
    const Row rows[] = {
        {-1, " -sDEVICE=pdfwrite -dPDFSETTINGS=/default -dCompatibilityLevel=1.4"
             " -dAutoRotatePages=/PageByPage -r720 -dEmbedAllFonts=true"},
        {-5, " -sDEVICE=ps2write -dLanguageLevel=2 "},
        {-15, " -sDEVICE=ps2write "},
        {-16, " -sDEVICE=eps2write -dLanguageLevel=2 \r\nfilenameformat=-%02d.eps"},
        {-18, " -sDEVICE=pxlcolor -dCompressMode=1 "},
        {-6, " -sDEVICE=png16m -r150 \r\nfilenameformat=-%02d.png"},
        {-7, " -sDEVICE=jpeg -r150 -dJPEGQ=75 \r\nfilenameformat=-%02d.jpg"},
        {-8, " -sDEVICE=bmp16m -r150 \r\nfilenameformat=-%02d.bmp"},
        {-9, " -sDEVICE=pbm -r150 \r\nfilenameformat=-%02d.pnm"},
        {-10, " -sDEVICE=tiff24nc -r150 \r\nfilenameformat=-%02d.tif"},
        {-17, " -sDEVICE=tiffg4 -r150 \r\nfilenameformat=-%02d.tif"},
        {-11, " -sDEVICE=pcx256 -r150 \r\nfilenameformat=-%02d.pcx"},
        {-12, " -sDEVICE=psdrgb -r150 \r\nfilenameformat=-%02d.psd"},
        {-13, " -sDEVICE=pngalpha -r150\r\nfilenameformat=%d.png"},
    };
    const GhostscriptSettings settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(settings.FormatOptionText(row.code), QStringLiteral("ghostscript=") + row.text);
    }
    // Codes with no Ghostscript device, including the office code 5, yield an empty text.
    for (int code : {5, 0, -2, -3, -4, -14, -19})
        EXPECT_EQ(settings.FormatOptionText(code), QString()) << code;
}

TEST(FormatSettings, PermissionNumbers)
{
    struct Row {
        const char* name;
        bool bits128;
        bool disallowDefaults;
        bool allowAll;
        int expected;
    };
    // Expected numbers are signed. At 40 bit, clearing the four default restrictions moves -28 to
    // -4. At 128 bit, allowing the four extra rights on top of that gives -2052.
    const Row rows[] = {
        {"defaults, 40 bit", false, true, false, -28},
        {"defaults, 128 bit", true, true, false, -1820},
        {"nothing disallowed, 40 bit", false, false, false, -4},
        {"nothing disallowed, all allowed, 128 bit", true, false, true, -2052},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GhostscriptSettings s;
        s.encryption128 = row.bits128;
        if (!row.disallowDefaults)
            s.noPrint = s.noModify = s.noCopy = s.noModifyComment = false;
        if (row.allowAll)
            s.allowPrintLowRes = s.allowFill = s.allowScreen = s.allowChange = true;
        EXPECT_EQ(s.PdfPermissions(), row.expected);
    }
}

TEST(FormatSettings, SecurityTextKeepsPasswordsWholeAndOldLevelsForce40Bit)
{
    GhostscriptSettings s;
    s.useSecurity = true;
    s.encryption128 = true;
    s.useOpenPassword = true;
    // The passwords hold a blank, double quotes and a backslash, so they only survive if they are
    // quoted as whole words.
    s.openPassword = QStringLiteral("open \"sesame\"");
    s.changePassword = QStringLiteral("ch\\ange");
    s.Rebuild();
    const QString text = s.FormatOptionText(-1);
    // With 128-bit keys, Rebuild writes encryption revision 3.
    EXPECT_TRUE(text.contains(QLatin1String(" -dEncryptionR=3 -dKeyLength=128 ")));
    EXPECT_TRUE(text.endsWith(QLatin1String(" -dPermissions=-1820")));
    // Drops the "ghostscript=" prefix and splits the rest as argument words. Each password must
    // come back as one word with its quotes and backslash unchanged.
    const QStringList words = SplitOptionWords(text.mid(QStringLiteral("ghostscript=").size()));
    EXPECT_TRUE(words.contains(QStringLiteral("-sUserPassword=open \"sesame\"")));
    EXPECT_TRUE(words.contains(QStringLiteral("-sOwnerPassword=ch\\ange")));

    // Compatibility level 1.3 makes Rebuild clear encryption128. The PDF text then falls back to
    // revision 2 with a 40-bit key.
    s.pdfCompatibility = QStringLiteral("1.3");
    s.useOpenPassword = s.useChangePassword = false;
    s.Rebuild();
    EXPECT_FALSE(s.encryption128);
    EXPECT_TRUE(s.FormatOptionText(-1).endsWith(
        QLatin1String(" -dEncryptionR=2 -dKeyLength=40 -dPermissions=-28")));
}

TEST(FormatSettings, ChoicesAndWatermarkReachConversionsOnlyAfterRebuild)
{
    GhostscriptSettings s;
    s.pngDevice = QStringLiteral("pngalpha");
    s.pngBackground = QStringLiteral("FF0000");
    s.pxlCompress = QStringLiteral("3");
    s.watermarkText = QStringLiteral("Draft");
    // Before Rebuild, the PNG text is still the default png16m one, despite the changed fields.
    EXPECT_EQ(s.FormatOptionText(-6),
              QStringLiteral("ghostscript= -sDEVICE=png16m -r150 \r\nfilenameformat=-%02d.png"));
    s.Rebuild();
    // Watermark lines follow the format text after a CRLF. Font name, size and colour fall back to
    // Arial, 48 and 255 when only the text is set.
    const QString watermark = kCrLf + QStringLiteral(
        "watermarkstring=Draft\r\nwatermarkfontname=Arial\r\nwatermarkfontsize=48\r\n"
        "watermarkfontcolor=255");
    // The background option is followed by two blanks before -r150.
    EXPECT_EQ(s.FormatOptionText(-6),
              QStringLiteral("ghostscript= -sDEVICE=pngalpha -dBackgroundColor=16#FF0000  -r150 "
                             "\r\nfilenameformat=-%02d.png")
                  + watermark);
    // The watermark lines reach every format, PXL included, not just the image formats.
    EXPECT_EQ(s.FormatOptionText(-18),
              QStringLiteral("ghostscript= -sDEVICE=pxlcolor -dCompressMode=3 ") + watermark);

    s.SetAllDefault();  // fields only; conversions keep the last texts
    EXPECT_TRUE(s.FormatOptionText(-1).endsWith(QLatin1String("watermarkfontcolor=255")));
    // Only after Rebuild do the texts lose the watermark lines.
    s.Rebuild();
    EXPECT_FALSE(s.FormatOptionText(-1).contains(QLatin1String("watermark")));
}

}  // namespace
}  // namespace sw
