/*
 * Prepares a conversion request and runs it in the engine's two stages. BeginConversion always
 * gives the destination a bracket-free name. It also copies a source whose path has brackets into
 * the spool lane's folder under a bracket-free name before the office stage runs. FinishConversion
 * runs the output stage, which also deletes the spool file and that copy. ConvertDocument runs
 * both stages back to back with the default engine context.
 */
#include "engine/ConversionRequest.h"

#include "engine/Driver.h"
#include "base/Shutdown.h"
#include "gspipe/SpoolPrinter.h"

#include <QFile>
#include <QFileInfo>

namespace sw {

namespace {

// The bracket-free copy lives in the private spool folder rather than beside
// the source: a file of that name beside the source may be the user's own,
// and a copy appearing in a watched folder would be converted as a new file.
QString BracketFreeCopyPath(const QString& bracketFreeSource, const QString& lane)
{
    const QString folder = SpoolLaneFolder(lane);
    if (folder.isEmpty())
        return {};
    return folder + u'/' + QFileInfo(bracketFreeSource).fileName();
}

}  // namespace

// For example "a[1].doc" becomes "a(1).doc"; a path without brackets comes back unchanged.
QString ReplaceBrackets(const QString& path)
{
    QString out = path;
    out.replace(u'[', u'(');
    out.replace(u']', u')');
    return out;
}

bool CopyFileRetrying(const QString& from, const QString& to)
{
    if (ShutdownRequested())
        return false;
    // Removing the target and copying onto it would delete a file that is its own target, so an
    // existing file that is its own target counts as copied. canonicalFilePath resolves links and
    // relative parts and is empty for a missing file.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return true;
    // QFile::copy does not overwrite an existing file, so any old target is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

OfficeStageResult BeginConversion(const EngineContext& ctx, const QString& source,
                                  const QString& destination, const QString& formatCode,
                                  const QString& options)
{
    QString workSource = source;
    QString copyMade;
    if (source.contains(u'[') || source.contains(u']')) {
        EnsurePostScriptPrinter();
        const QString copy = BracketFreeCopyPath(ReplaceBrackets(source), ctx.spoolLane);
        if (!copy.isEmpty() && CopyFileRetrying(source, copy))
            copyMade = copy;
        // With no spool folder, the office gets the bracket-free name of the source itself.
        workSource = copy.isEmpty() ? ReplaceBrackets(source) : copy;
    }
    OfficeStageResult result;
    try {
        // If the office stage throws (for a FormatCode that is not a number), no OfficeStageResult
        // will carry the copy to DiscardOfficeStage. So the copy is removed here before the
        // exception passes on.
        result = RunOfficeStage(ctx, workSource, ReplaceBrackets(destination), formatCode, options);
    } catch (...) {
        if (!copyMade.isEmpty())
            QFile::remove(copyMade);
        throw;
    }
    // Recorded here so that FinishConversion's output stage deletes the copy along with the spool
    // file.
    result.sourceCopy = copyMade;
    return result;
}

QString FinishConversion(const EngineContext& ctx, const OfficeStageResult& office,
                         const QString& destination, const QString& options)
{
    return RunOutputStage(ctx, office, ReplaceBrackets(destination), options);
}

bool ConvertDocument(const QString& source, const QString& destination, const QString& formatCode,
                     const QString& options, QString& message)
{
    const EngineContext ctx = DefaultEngineContext();
    const OfficeStageResult office = BeginConversion(ctx, source, destination, formatCode, options);
    message = FinishConversion(ctx, office, destination, options);
    return message.isEmpty();
}

}  // namespace sw
