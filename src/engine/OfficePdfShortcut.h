#pragma once
#include <QString>

namespace sw {

// When the office's own PDF export can write the very PDF a conversion asks
// for, the Ghostscript pass adds nothing but time: no watermark, no
// security, the default optimisation, and a compatibility level the export
// writes. Then the office is told the level and the font embedding, and its
// file is the output.
struct OfficePdfPlan {
    bool officeWritesOutput = false;
    int pdfVersion = 0;               // the export's SelectPdfVersion; 0: its default
    bool embedStandardFonts = false;  // the fourteen standard fonts embedded too
};

OfficePdfPlan PlanOfficePdf(int code, const QString& options);

// Moves the office's PDF to the destination through a staging folder, so no
// partial file is ever seen there. Empty on success.
QString PublishOfficePdf(const QString& pdf, const QString& destination);

}  // namespace sw
