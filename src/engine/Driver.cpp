#include "engine/Driver.h"

#include "base/Language.h"
#include "engine/Host.h"
#include "engine/OfficePdfShortcut.h"
#include "base/OptionBlock.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/OutputStaging.h"
#include "gspipe/SpoolPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace sw {

namespace {

constexpr int kGhostscriptCodes[] = {-1, -5, -15, -16, -18, -6, -7, -8, -9, -10, -17, -11, -12};

bool IsPageDescriptionSource(const QString& source)
{
    static const QStringList kExtensions = {QStringLiteral("ps"), QStringLiteral("pdf"),
                                            QStringLiteral("ps2"), QStringLiteral("eps"),
                                            QStringLiteral("prn")};
    return kExtensions.contains(QFileInfo(source).suffix().toLower());
}

// The folder part of a path, without a trailing "/" except for the root.
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Ghostscript as located by the last pipeline preparation; located now when
// a caller converts without having connected first.
QString GhostscriptPath()
{
    if (GhostscriptConsolePath().isEmpty())
        InitGhostscriptPipeline();
    return GhostscriptConsolePath();
}

int OptionInteger(const QString& key, const QString& options)
{
    const QString value = FindOptionValue(kCrLf + key, options);
    return value.isEmpty() ? 0 : ParseIntegerText(value);
}

OfficeStageResult PrintPath(const EngineContext& ctx, const QString& source, const QString& destination,
                            int code, const QString& options)
{
    OfficeStageResult result;
    if (code == -14 || !IsGhostscriptCode(code)) {
        result.message = TrFormat("Error, File Format %s do not exist!", {QString::number(code)});
        return result;
    }
    result.message = EnsurePostScriptPrinter();
    if (!result.message.isEmpty())
        return result;
    // A destination that can not take the output is named before the office
    // renders anything, so no decrypted spool is made for nothing.
    {
        const OutputStaging probe(destination, {});
        if (!probe.Error().isEmpty()) {
            result.message = probe.Error();
            return result;
        }
    }

    PrintJob job;
    job.source = source.trimmed();
    job.spoolFile = PostScriptTempFile(destination, ctx.spoolLane);
    // A document is opened for writing only when it is its own destination
    // or a plugin macro is to save it.
    job.readOnly = source.toLower() != destination.toLower()
                   && !HasOptionFlag(options, QStringLiteral("runpluginsave"));
    job.openPassword = FindOptionValue(kCrLf + QStringLiteral("openpassword="), options);
    job.pageFrom = OptionInteger(QStringLiteral("pagerangefromdelimit="), options);
    job.pageTo = OptionInteger(QStringLiteral("pagerangetodelimit="), options);
    job.sheet = OptionInteger(QStringLiteral("sheetrangedelimit="), options);

    QStringList replacedFonts;
    job.replacedFonts = &replacedFonts;
    const OfficePdfPlan pdfPlan = PlanOfficePdf(code, options);
    job.pdfVersion = pdfPlan.pdfVersion;
    job.embedStandardFonts = pdfPlan.embedStandardFonts;

    QFile::remove(job.spoolFile);
    result.spoolFile = job.spoolFile;
    result.message = ctx.host->PrintToSpool(job);
    if (!result.message.isEmpty()) {
        QFile::remove(job.spoolFile);
        return result;
    }
    result.ghostscriptInput = job.spoolFile;
    result.officeWroteOutput = pdfPlan.officeWritesOutput;
    if (!replacedFonts.isEmpty())
        result.note = TrFormat("fonts replaced by families of other metrics: %s",
                               {replacedFonts.join(QStringLiteral(", "))});
    return result;
}

void PrepareHost(const EngineContext& ctx)
{
    ctx.host->SetLimits(ctx.limits);
    ctx.host->SetCancelToken(ctx.cancel);
}

}  // namespace

bool IsGhostscriptCode(int code)
{
    for (int c : kGhostscriptCodes)
        if (c == code)
            return true;
    return false;
}

OfficeStageResult RunOfficeStage(const EngineContext& ctx, const QString& source,
                                 const QString& destination, const QString& formatCode,
                                 const QString& options)
{
    OfficeStageResult result;
    const QString folder = FolderOf(destination);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        result.message = TrFormat("%s directory do not exist", {folder});
        return result;
    }

    const int code = ParseIntegerText(formatCode);

    // Ghostscript turns an empty file into a blank page without a word, so
    // an empty source is refused here rather than "converted".
    const QFileInfo sourceInfo(source);
    if (sourceInfo.isFile() && sourceInfo.size() == 0) {
        result.message = TrFormat("%s is an empty file", {source});
        return result;
    }

    if (IsPageDescriptionSource(source) && IsGhostscriptCode(code)) {
        result.ghostscriptInput = source;
        return result;
    }

    PrepareHost(ctx);
    if (!ctx.host->Connect(result.message)) {
        if (result.message.isEmpty())
            result.message = Tr("no office host is available");
        return result;
    }
    return PrintPath(ctx, source, destination, code, options);
}

QString RunOutputStage(const EngineContext& ctx, const OfficeStageResult& office,
                       const QString& destination, const QString& options)
{
    QString message = office.message;
    if (message.isEmpty() && office.officeWroteOutput) {
        message = PublishOfficePdf(office.spoolFile, destination);
    } else if (message.isEmpty()) {
        message = RunGhostscript(ctx.ghostscriptPath, office.ghostscriptInput, destination, options,
                                 ctx.limits.ghostscriptTimeLimitSec, ctx.cancel);
    }
    DiscardOfficeStage(office);
    return message;
}

void DiscardOfficeStage(const OfficeStageResult& office)
{
    // The rendering may hold decrypted content: it never outlives the job.
    if (!office.spoolFile.isEmpty())
        QFile::remove(office.spoolFile);
    if (!office.sourceCopy.isEmpty())
        QFile::remove(office.sourceCopy);
}

EngineContext DefaultEngineContext()
{
    EngineContext ctx;
    ctx.host = &CurrentHost();
    ctx.limits = Limits();
    ctx.ghostscriptPath = GhostscriptPath();
    return ctx;
}

}  // namespace sw
