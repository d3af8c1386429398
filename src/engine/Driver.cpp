/*
 * Runs the office stage and the output stage of a conversion. RunOfficeStage checks the
 * destination folder, the format code and the source, then picks a path. A page-description source
 * (ps, pdf, eps and the like) with a Ghostscript code goes straight to Ghostscript. The print path
 * has the host render a spool file, the image-document path turns the spooled pages into PNG
 * pictures placed in a new office document, and the native path has the host save with its own
 * filter. The OfficeStageResult carries the spool file, Ghostscript's input and whether output is
 * written to RunOutputStage, which finishes and always calls DiscardOfficeStage.
 */
#include "engine/Driver.h"

#include "base/Language.h"
#include "engine/Host.h"
#include "engine/OfficePdfShortcut.h"
#include "base/OptionBlock.h"
#include "base/RunFolder.h"
#include "engine/OfficePlugin.h"
#include "gspipe/FormatSettings.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/OutputStaging.h"
#include "gspipe/SpoolPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


namespace sw {

namespace {

// The format codes Ghostscript writes from a spool file; IsGhostscriptCode is a plain membership
// test over this list.
constexpr int kGhostscriptCodes[] = {-1, -5, -15, -16, -18, -6, -7, -8, -9, -10, -17, -11, -12};

bool IsPageDescriptionSource(const QString& source)
{
    static const QStringList kExtensions = {QStringLiteral("ps"), QStringLiteral("pdf"),
                                            QStringLiteral("ps2"), QStringLiteral("eps"),
                                            QStringLiteral("prn")};
    // The suffix is compared in lower case, so "scan.PDF" counts; a file without a suffix never
    // does.
    return kExtensions.contains(QFileInfo(source).suffix().toLower());
}

// The folder part of a path, without a trailing "/" except for the root.
QString FolderOf(const QString& path)
{
    // Only "/" separates: "/a/b.pdf" gives "/a", "/b.pdf" gives "/", and a bare "b.pdf" gives an
    // empty string, which RunOfficeStage refuses as a missing folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Ghostscript as located by the last pipeline preparation; located now when
// a caller converts without having connected first.
QString GhostscriptPath()
{
    // If the path is still empty after the preparation, the empty path is returned as it is.
    if (GhostscriptConsolePath().isEmpty())
        InitGhostscriptPipeline();
    return GhostscriptConsolePath();
}

int OptionInteger(const QString& key, const QString& options)
{
    // The key is looked up with kCrLf in front, so it matches only at the start of a line of the
    // option block; a missing or empty value gives 0.
    const QString value = FindOptionValue(kCrLf + key, options);
    return value.isEmpty() ? 0 : ParseIntegerText(value);
}

// A document is opened for writing only when it is its own destination or
// a plugin macro is to save it.
bool OpenReadOnly(const QString& source, const QString& destination, const QString& options)
{
    // Paths are compared in lower case, so "C:/A.doc" and "c:/a.doc" count as the same file, and
    // that document is opened for writing.
    return source.toLower() != destination.toLower()
           && !HasOptionFlag(options, QStringLiteral("runpluginsave"));
}

// "runpluginsave" begins with "runplugin", so either flag runs the macros.
QString PluginModule(const QString& options)
{
    return HasOptionFlag(options, QStringLiteral("runplugin")) ? PluginModulePath() : QString();
}

QString NoFilterMessage(int code)
{
    return TrFormat("Error, the office has no filter for the save-as file format %s of the %s host",
                    {QString::number(code), HostKind()});
}

// A destination that can not take the output is named before the office
// renders anything, so no decrypted spool is made for nothing.
QString DestinationProblem(const QString& destination)
{
    const OutputStaging probe(destination, {});
    return probe.Error();
}

// The host renders the document into the spool file.
OfficeStageResult RenderToSpool(const EngineContext& ctx, const QString& source,
                                const QString& destination, int code, const QString& options)
{
    OfficeStageResult result;
    // Each check runs only while no message is set: the printer first, then the destination.
    result.message = EnsurePostScriptPrinter();
    if (result.message.isEmpty())
        result.message = DestinationProblem(destination);
    if (!result.message.isEmpty())
        return result;

    PrintJob job;
    // Surrounding whitespace is trimmed from the source before the host sees it.
    job.source = source.trimmed();
    job.spoolFile = PostScriptTempFile(destination, ctx.spoolLane);
    job.readOnly = OpenReadOnly(source, destination, options);
    job.openPassword = FindOptionValue(kCrLf + QStringLiteral("openpassword="), options);
    job.pageFrom = OptionInteger(QStringLiteral("pagerangefromdelimit="), options);
    job.pageTo = OptionInteger(QStringLiteral("pagerangetodelimit="), options);
    job.sheet = OptionInteger(QStringLiteral("sheetrangedelimit="), options);
    job.pluginModule = PluginModule(options);

    QStringList replacedFonts;
    // The host fills this local list through the pointer during PrintToSpool; the job and the list
    // both live only until this function returns.
    job.replacedFonts = &replacedFonts;
    // The plan sets the PDF version and whether standard fonts are embedded. Its
    // officeWritesOutput flag later sends RunOutputStage to PublishOfficePdf instead of
    // Ghostscript.
    const OfficePdfPlan pdfPlan = PlanOfficePdf(code, options);
    job.pdfVersion = pdfPlan.pdfVersion;
    job.embedStandardFonts = pdfPlan.embedStandardFonts;

    // A stale spool file of the same name is removed first, so what follows is this job's
    // rendering alone.
    QFile::remove(job.spoolFile);
    // Recorded before printing so that DiscardOfficeStage deletes the spool file on every outcome;
    // a failed print also deletes it at once, below.
    result.spoolFile = job.spoolFile;
    result.message = ctx.host->PrintToSpool(job);
    if (!result.message.isEmpty()) {
        QFile::remove(job.spoolFile);
        return result;
    }
    result.ghostscriptInput = job.spoolFile;
    result.officeWroteOutput = pdfPlan.officeWritesOutput;
    // Replaced fonts are not a failure: they go into note while message stays empty.
    if (!replacedFonts.isEmpty())
        result.note = TrFormat("fonts replaced by families of other metrics: %s",
                               {replacedFonts.join(QStringLiteral(", "))});
    return result;
}

OfficeStageResult PrintPath(const EngineContext& ctx, const QString& source, const QString& destination,
                            int code, const QString& options)
{
    // RunOfficeStage routes -13 elsewhere, so only -14 and the Ghostscript codes reach this point.
    // -14 is a print-path code, yet it is refused with this message.
    if (code == -14 || !IsGhostscriptCode(code)) {
        OfficeStageResult result;
        result.message = TrFormat("Error, File Format %s do not exist!", {QString::number(code)});
        return result;
    }
    return RenderToSpool(ctx, source, destination, code, options);
}

// Runs write(stagedPath) and moves what it wrote to the destination; on
// failure nothing new is left there.
template <class Write>
QString WriteStaged(const QString& destination, Write&& write)
{
    OutputStaging staging(destination, {});
    if (!staging.Error().isEmpty())
        return staging.Error();
    // The writer gets a path in the staging folder with the destination's file name: for
    // "/out/report.docx" it writes "report.docx" inside the staging folder.
    QString message = write(staging.StagingFolder() + u'/' + QFileInfo(destination).fileName());
    // A writer that reports success but stages no file still fails, so success means at least one
    // staged file reached Commit.
    if (message.isEmpty() && staging.StagedFiles().isEmpty())
        message = TrFormat("The office wrote no output file for %s", {destination});
    if (message.isEmpty())
        return staging.Commit();
    staging.Discard();
    return staging.WithoutStagingPath(message);
}

// The host's own save-as: the office writes the output with its filter.
OfficeStageResult NativePath(const EngineContext& ctx, const QString& source,
                             const QString& destination, const NativeFormat& format,
                             const QString& options)
{
    OfficeStageResult result;
    // written tells RunOutputStage that the office produces the output itself, so Ghostscript is
    // not run afterwards.
    result.written = true;
    SaveJob job;
    job.source = source.trimmed();
    job.readOnly = OpenReadOnly(source, destination, options);
    job.openPassword = FindOptionValue(kCrLf + QStringLiteral("openpassword="), options);
    job.pluginModule = PluginModule(options);
    job.format = format;
    // A format that makes no output file is saved without a staged target. An old destination is
    // removed first unless it is the source itself, compared in lower case.
    if (format.kind == NativeFormat::Kind::NoOutput) {
        if (source.toLower() != destination.toLower())
            QFile::remove(destination);
        result.message = ctx.host->SaveNative(job);
        return result;
    }
    result.message = WriteStaged(destination, [&](const QString& target) {
        job.target = target;
        return ctx.host->SaveNative(job);
    });
    return result;
}

// Ghostscript's PNG pages of the spool file, page 1 first.
QStringList PagePictures(const QString& folder)
{
    QStringList pictures;
    // Collects page1.png, page2.png and so on until the first missing number, so a gap ends the
    // list; with no page1.png the list is empty.
    for (int page = 1;; ++page) {
        const QString path = folder + QStringLiteral("/page%1.png").arg(page);
        if (!QFileInfo::exists(path))
            return pictures;
        pictures.append(path);
    }
}

// The word-processor document of page images: the office renders the pages,
// Ghostscript draws each as a PNG, the office places them in a new document.
OfficeStageResult ImageDocumentPath(const EngineContext& ctx, const QString& source,
                                    const QString& destination, const QString& options)
{
    // -13 is rendered like any print-path code; the spool file stays in result so that
    // DiscardOfficeStage deletes it later.
    OfficeStageResult result = RenderToSpool(ctx, source, destination, -13, options);
    if (!result.message.isEmpty())
        return result;
    // Once the document is built the output is done, so written keeps RunOutputStage from running
    // Ghostscript again.
    result.written = true;
    QString error;
    const QString runFolder = RunFolder(&error);
    // The page pictures live in a temporary folder under the run folder; QTemporaryDir removes it
    // when pages goes out of scope on return.
    QTemporaryDir pages(runFolder + QStringLiteral("/pages-XXXXXX"));
    // An empty run folder would put the template at the file-system root, so it is checked too,
    // and its own error is reported instead of the temporary folder's.
    if (runFolder.isEmpty() || !pages.isValid()) {
        result.message = TrFormat("can not save %s", {runFolder.isEmpty() ? error : pages.errorString()});
        return result;
    }
    // The option text of the page images, unless the caller's block has one.
    QString pageOptions = options;
    // Without a "ghostscript=" entry from the caller, the -13 settings are appended as a line of
    // their own between kCrLf separators.
    if (ReadOptionValue(options, QStringLiteral("ghostscript=")).isEmpty())
        pageOptions += kCrLf + GhostscriptSettings().FormatOptionText(-13) + kCrLf;
    // Ghostscript reads the spool file, not the source, and writes into the temporary folder.
    result.message = RunGhostscript(ctx.ghostscriptPath, result.ghostscriptInput,
                                    pages.filePath(QStringLiteral("page.png")), pageOptions,
                                    ctx.limits.ghostscriptTimeLimitSec, ctx.cancel);
    if (!result.message.isEmpty())
        return result;
    // BuildImageDocument gets the pictures in page order, with the text filter chosen from the
    // destination's name.
    const QStringList pictures = PagePictures(pages.path());
    result.message = WriteStaged(destination, [&](const QString& target) {
        return ctx.host->BuildImageDocument(pictures, target, TextDocumentFilter(destination));
    });
    return result;
}

void PrepareHost(const EngineContext& ctx)
{
    // The limits and the cancel token are handed to the host before Connect, so they are in place
    // for the connection and the render or save that follows.
    ctx.host->SetLimits(ctx.limits);
    ctx.host->SetCancelToken(ctx.cancel);
}

}  // namespace

bool IsPrintPathCode(int code)
{
    // -13 and -14 count as print-path codes without being Ghostscript codes.
    return IsGhostscriptCode(code) || code == -13 || code == -14;
}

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
    // An empty folder (a destination that is a bare file name) or a folder that is not a directory
    // stops the job before anything else runs.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        result.message = TrFormat("%s directory do not exist", {folder});
        return result;
    }

    const int code = ParseIntegerText(formatCode);

    // Ghostscript turns an empty file into a blank page without a word, so
    // an empty source is refused here rather than "converted".
    const QFileInfo sourceInfo(source);
    // Only an existing zero-byte file is refused here; isFile is false for a missing source, so
    // this check does not catch one.
    if (sourceInfo.isFile() && sourceInfo.size() == 0) {
        result.message = TrFormat("%s is an empty file", {source});
        return result;
    }

    // Such a source goes to Ghostscript directly and no office is connected. With no spool file
    // set, DiscardOfficeStage leaves the source itself in place.
    if (IsPageDescriptionSource(source) && IsGhostscriptCode(code)) {
        result.ghostscriptInput = source;
        return result;
    }

    NativeFormat format;
    // Only a code off the print path needs an office filter, looked up after the code is remapped
    // for the host kind.
    if (!IsPrintPathCode(code) && !FindNativeFormat(HostKind(), RemapFormatCode(HostKind(), code), format)) {
        result.message = NoFilterMessage(code);
        return result;
    }

    PrepareHost(ctx);
    // A host that fails without saying why gets a generic message, so a failed connection always
    // carries text.
    if (!ctx.host->Connect(result.message)) {
        if (result.message.isEmpty())
            result.message = Tr("no office host is available");
        return result;
    }
    // -13 is tested before IsPrintPathCode, which also accepts it.
    if (code == -13)
        return ImageDocumentPath(ctx, source, destination, options);
    if (IsPrintPathCode(code))
        return PrintPath(ctx, source, destination, code, options);
    return NativePath(ctx, source, destination, format, options);
}

QString RunOutputStage(const EngineContext& ctx, const OfficeStageResult& office,
                       const QString& destination, const QString& options)
{
    QString message = office.message;
    // At most one finishing step runs. It publishes the office's own PDF, or runs Ghostscript on
    // ghostscriptInput, or does nothing when the output is already written or the office stage
    // failed.
    if (message.isEmpty() && office.officeWroteOutput) {
        message = PublishOfficePdf(office.spoolFile, destination);
    } else if (message.isEmpty() && !office.written) {
        message = RunGhostscript(ctx.ghostscriptPath, office.ghostscriptInput, destination, options,
                                 ctx.limits.ghostscriptTimeLimitSec, ctx.cancel);
    }
    // Cleanup runs whatever the outcome, including an office-stage error.
    DiscardOfficeStage(office);
    return message;
}

void DiscardOfficeStage(const OfficeStageResult& office)
{
    // The rendering may hold decrypted content: it never outlives the job.
    if (!office.spoolFile.isEmpty())
        QFile::remove(office.spoolFile);
    // The source copy is the bracket-free one BeginConversion made; deleting it here ends its
    // lifetime with the job.
    if (!office.sourceCopy.isEmpty())
        QFile::remove(office.sourceCopy);
}

EngineContext DefaultEngineContext()
{
    // Only the host, the limits and the Ghostscript path are filled here; spoolLane and cancel are
    // not set.
    EngineContext ctx;
    ctx.host = &CurrentHost();
    ctx.limits = Limits();
    ctx.ghostscriptPath = GhostscriptPath();
    return ctx;
}

}  // namespace sw
