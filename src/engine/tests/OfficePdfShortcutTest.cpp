/*
 * Checks PlanOfficePdf, which takes a format code and a Ghostscript option text and decides
 * whether the office host may write the PDF itself. Each case builds its option text from one
 * template, changes one thing, and states the expected plan. Only code -1 at compatibility 1.5
 * with the default optimisation and no extra words or lines gives an office plan. Lower levels,
 * another code, encryption, an unknown word, /screen or a watermark line all keep Ghostscript.
 */
#include "engine/OfficePdfShortcut.h"

#include <gtest/gtest.h>

using namespace sw;

// Only settings the export honours exactly may skip Ghostscript; anything
// else (an optimisation that resamples images, an unknown word, page files)
// keeps it.
TEST(OfficePdfShortcut, PlansTheExportOnlyForSettingsItHonours)
{
    // %1 is the compatibility level, %2 the EmbedAllFonts value and %3 extra words appended to the
    // ghostscript= line; the text opens with a CR LF line break.
    const QString base = QStringLiteral("\r\nghostscript= -sDEVICE=pdfwrite -dPDFSETTINGS=/default "
                                        "-dCompatibilityLevel=%1 -dAutoRotatePages=/PageByPage -r720 "
                                        "-dEmbedAllFonts=%2%3");
    // version and embedStandard are only compared when office is true, so the false rows leave
    // them at zero.
    const struct {
        int code;
        QString options;
        bool office;
        int version;
        bool embedStandard;
    } cases[] = {
        {-1, base.arg("1.5", "true", ""), true, 15, true},
        {-1, base.arg("1.5", "false", ""), true, 15, false},
        {-1, base.arg("1.4", "true", ""), false, 0, false},
        {-1, base.arg("1.3", "true", ""), false, 0, false},
        {-6, base.arg("1.5", "true", ""), false, 0, false},
        {-1, base.arg("1.5", "true", " -dEncryptionR=3 -dKeyLength=128"), false, 0, false},
        {-1, base.arg("1.5", "true", " -dUnknownWord"), false, 0, false},
        {-1, QString(base).replace("/default", "/screen").arg("1.5", "true", ""), false, 0, false},
        {-1, base.arg("1.5", "true", "") + "\r\nwatermarkstring=DRAFT", false, 0, false},
    };
    for (const auto& c : cases) {
        // In the first row "1.5" is expected to come back as pdfVersion 15, and embedStandardFonts
        // follows -dEmbedAllFonts.
        const OfficePdfPlan plan = PlanOfficePdf(c.code, c.options);
        EXPECT_EQ(plan.officeWritesOutput, c.office) << c.options.toStdString();
        if (c.office) {
            EXPECT_EQ(plan.pdfVersion, c.version) << c.options.toStdString();
            EXPECT_EQ(plan.embedStandardFonts, c.embedStandard) << c.options.toStdString();
        }
    }
}
