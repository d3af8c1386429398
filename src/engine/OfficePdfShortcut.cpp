#include "engine/OfficePdfShortcut.h"

#include "base/Language.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/GhostscriptArgs.h"
#include "gspipe/OutputStaging.h"

#include <QFile>

namespace sw {

namespace {

// The compatibility levels the office's export writes, with its numbers.
int ExportVersionFor(const QString& level)
{
    if (level == QLatin1String("1.5"))
        return 15;
    if (level == QLatin1String("1.6"))
        return 16;
    return 0;
}

}  // namespace

OfficePdfPlan PlanOfficePdf(int code, const QString& options)
{
    OfficePdfPlan plan;
    if (code != -1 || !ReadOptionValue(options, QStringLiteral("watermarkstring=")).isEmpty()
        || !ReadOptionValue(options, QStringLiteral("filenameformat=")).isEmpty())
        return plan;
    bool pdfwrite = false;
    bool defaultSettings = false;
    bool embedAll = false;
    int version = 0;
    // Any word not understood here keeps Ghostscript in the path.
    for (const QString& word : SplitOptionWords(ReadOptionValue(options, QStringLiteral("ghostscript=")))) {
        if (word == QLatin1String("-sDEVICE=pdfwrite"))
            pdfwrite = true;
        else if (word == QLatin1String("-dPDFSETTINGS=/default"))
            defaultSettings = true;
        else if (word.startsWith(QLatin1String("-dCompatibilityLevel=")))
            version = ExportVersionFor(word.section(u'=', 1));
        else if (word == QLatin1String("-dEmbedAllFonts=true"))
            embedAll = true;
        else if (word == QLatin1String("-dEmbedAllFonts=false"))
            embedAll = false;
        // Slides keep the orientation the office gives them, and the export
        // keeps vector content, so the page rotation and raster resolution
        // of pdfwrite change nothing worth a second pass.
        else if (!word.startsWith(QLatin1String("-dAutoRotatePages=")) && !word.startsWith(QLatin1String("-r")))
            return plan;
    }
    if (!pdfwrite || !defaultSettings || version == 0)
        return plan;
    plan.officeWritesOutput = true;
    plan.pdfVersion = version;
    plan.embedStandardFonts = embedAll;
    return plan;
}

QString PublishOfficePdf(const QString& pdf, const QString& destination)
{
    OutputStaging staging(destination, {});
    if (!staging.Error().isEmpty())
        return staging.Error();
    const QString staged = staging.StagedPath();
    // Same file system: a rename. Otherwise a copy into the staging folder,
    // which is on the destination's.
    if (!QFile::rename(pdf, staged) && !QFile::copy(pdf, staged)) {
        const QString reason = staging.WriteFailureReason();
        return TrFormat("can not save %s", {destination})
               + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    }
    return staging.Commit();
}

}  // namespace sw
