#include "gspipe/Ghostscript.h"

#include "base/DataDirs.h"
#include "base/Language.h"
#include "base/ProcessRunner.h"
#include "base/RunFolder.h"
#include "gspipe/GhostscriptArgs.h"
#include "gspipe/OutputStaging.h"
#include "gspipe/SpoolPrinter.h"
#include "gspipe/PdfArchive.h"
#include "gspipe/Watermark.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace sw {

namespace {

QString GhostscriptMissingMessage()
{
    return TrFormat("Can not find ghostscript path! You must install ghostscript from %s",
                    {Tr("the Debian package ghostscript (apt-get install ghostscript)")});
}

struct PipelineState {
    QString consolePath;
    QString configuredPath;
};

PipelineState& State()
{
    static PipelineState state;
    return state;
}

bool IsExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString TextAfterMarker(const QString& line, const QString& marker)
{
    const qsizetype at = line.indexOf(marker);
    return at < 0 ? line : line.mid(at + marker.size());
}

// pdfwrite refuses encryption without an owner password. Without one the
// permissions would never be enforced anyway, so an unguessable one is used.
void EnsureOwnerPassword(QStringList& words)
{
    const bool encrypting = std::any_of(words.cbegin(), words.cend(), [](const QString& w) {
        return w.startsWith(QLatin1String("-dEncryptionR="));
    });
    if (!encrypting)
        return;
    const QString key = QStringLiteral("-sOwnerPassword=");
    bool hasOwner = false;
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        if (!words.at(i).startsWith(key))
            continue;
        if (words.at(i).size() == key.size())
            words.removeAt(i);
        else
            hasOwner = true;
    }
    if (!hasOwner) {
        quint64 random[2];
        QRandomGenerator::system()->fillRange(random);
        words.append(key + QString::number(random[0], 36) + QString::number(random[1], 36));
    }
}

// Moves the secret words into a private argument file ("@file" stays in
// their place). Empty on success, else the reason.
QString HideSecrets(QStringList& words, const QString& folder)
{
    QString fileText;
    qsizetype firstSecret = -1;
    for (qsizetype i = 0; i < words.size();) {
        if (!IsSecretOptionWord(words.at(i))) {
            ++i;
            continue;
        }
        QString line;
        if (!ArgumentFileLine(words.at(i), line))
            return Tr("a PDF password holds a character that can not be passed to Ghostscript");
        fileText += line;
        words.removeAt(i);
        if (firstSecret < 0)
            firstSecret = i;
    }
    if (firstSecret < 0)
        return {};
    QFile file(folder + QStringLiteral("/arguments"));
    // The folder is private (0700); the file is made 0600 before anything is
    // written to it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(fileText.toUtf8()) < 0 || !file.flush())
        return TrFormat("can not save %s", {file.fileName()});
    file.close();
    words.insert(firstSecret, u'@' + file.fileName());
    return {};
}

// Ghostscript tells a password-protected PDF only by a notice that may come
// after its generic error line; that notice is the clearer message.
QString PasswordNotice(const QString& output)
{
    for (const QString& line : output.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (line.contains(QLatin1String("requires a password")))
            return TextAfterMarker(line, QStringLiteral("****"));
    return {};
}

// pdfwrite reports a failed write of its output only when it closes the
// device, in a line of its own, and still ends with exit code 0.
QString DeviceCloseError(const QString& output)
{
    static const QRegularExpression closing(QStringLiteral("ERROR: (.*) on closing \\S+ device"));
    const QRegularExpressionMatch match = closing.match(output);
    return match.hasMatch() ? match.captured(0).mid(7) : QString();
}

// The inherited environment with the job's own temporary folder in every
// variable Ghostscript (or a tool it starts) looks at.
QProcessEnvironment JobEnvironment(const QString& tempFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TEMP", "TMP"})
        env.insert(QString::fromLatin1(name), tempFolder);
    return env;
}

QString LastOutputLine(const QString& output)
{
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")),
                                           Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    return {};
}

}  // namespace

QString ReadOptionValue(const QString& options, const QString& key)
{
    if (key.isEmpty())
        return {};
    const QStringList lines = options.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        if (line.startsWith(key)) {
            QString value = line;
            return value.remove(key);
        }
    }
    return {};
}

QString LocateGhostscriptConsole(const QString& configuredPath)
{
    const QString local = ResourceDir() + QStringLiteral("/gs/bin/gs");
    if (IsExecutableFile(local))
        return local;
    if (!configuredPath.trimmed().isEmpty() && IsExecutableFile(configuredPath.trimmed()))
        return QFileInfo(configuredPath.trimmed()).absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

QString GhostscriptConsolePath()
{
    return State().consolePath;
}

void SetConfiguredGhostscriptPath(const QString& path)
{
    State().configuredPath = path;
}

QString InitGhostscriptPipeline()
{
    const QString reason = EnsurePostScriptPrinter();
    if (!reason.isEmpty())
        return TrFormat("Error, Can not get PostScript Printer, reason=%s, you must install a "
                        "PostScript Printer in hand, then rename this PostScript Printer to \"%s\"",
                        {reason, PostScriptPrinterName()});
    State().consolePath = LocateGhostscriptConsole(State().configuredPath);
    if (State().consolePath.isEmpty())
        return GhostscriptMissingMessage();
    return {};
}

QString ScanGhostscriptOutput(const QString& output)
{
    const QString stars = QStringLiteral("****");
    bool inRepairNotice = false;
    for (const QString& line : output.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const qsizetype at = line.indexOf(stars);
        // A repaired PDF is reported in a block of "****" lines; the output
        // is complete, so the block is a notice, not an error.
        if (at >= 0 && line.contains(QLatin1String("This file had errors that were repaired or ignored")))
            inRepairNotice = true;
        if (inRepairNotice) {
            const bool errorLine = at >= 0 && line.mid(at + stars.size()).trimmed().startsWith(
                                                  QLatin1String("Error"));
            if (at >= 0 && !errorLine)
                continue;
            inRepairNotice = false;
        }
        if (at >= 1)
            return line.mid(at + stars.size());
        if (line.startsWith(QLatin1String("Error:")))
            return line.mid(6);
    }
    return {};
}

QString RunGhostscript(const QString& gsPath, const QString& input, const QString& output,
                       const QString& options, int timeLimitSec, const CancelToken& cancel)
{
    if (gsPath.isEmpty())
        return GhostscriptMissingMessage();
    QString error;
    const QString runFolder = RunFolder(&error);
    if (runFolder.isEmpty())
        return TrFormat("can not save %s", {error});
    QTemporaryDir work(runFolder + QStringLiteral("/gs-XXXXXX"));
    if (!work.isValid())
        return TrFormat("can not save %s", {work.errorString()});
    // Under -dSAFER a job may still read, write and delete files in its
    // temporary folder: it gets an empty one of its own, so it reaches
    // nothing else (not /tmp, the spool or the office's profile).
    const QString jobTemp = work.filePath(QStringLiteral("tmp"));
    if (!QDir().mkdir(jobTemp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return TrFormat("can not save %s", {jobTemp});

    QStringList words = SplitOptionWords(ReadOptionValue(options, QStringLiteral("ghostscript=")));
    EnsureOwnerPassword(words);
    error = HideSecrets(words, work.path());
    if (!error.isEmpty())
        return error;

    // The stamp is a prologue Ghostscript runs before the input, which
    // therefore stays untouched.
    const QString prologue = BuildWatermarkPrologue(options, &error);
    if (!error.isEmpty())
        return error;
    QString prologuePath;
    if (!prologue.isEmpty()) {
        QFile file(work.path() + QStringLiteral("/watermark.ps"));
        if (!file.open(QIODevice::WriteOnly) || file.write(prologue.toLatin1()) < 0 || !file.flush())
            return TrFormat("can not save %s", {file.fileName()});
        prologuePath = file.fileName();
    }

    PdfArchivePrologue archive;
    if (AsksForPdfArchive(words)) {
        archive = BuildPdfArchivePrologue(words);
        if (!archive.error.isEmpty())
            return archive.error;
        QFile file(work.path() + QStringLiteral("/pdfa.ps"));
        if (!file.open(QIODevice::WriteOnly) || file.write(archive.text.toUtf8()) < 0 || !file.flush())
            return TrFormat("can not save %s", {file.fileName()});
        archive.text = file.fileName();
    }

    OutputStaging staging(output, ReadOptionValue(options, QStringLiteral("filenameformat=")));
    if (!staging.Error().isEmpty())
        return staging.Error();
    // Absolute paths begin with "/", so Ghostscript never takes them for a
    // switch, an "@" file, a pipe or a device.
    QStringList arguments = {QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                             QStringLiteral("-dSAFER")};
    arguments += words;
    arguments.append(QStringLiteral("-sOutputFile=") + staging.GhostscriptOutputPath());
    if (!archive.profilePath.isEmpty()) {
        arguments.append(QStringLiteral("--permit-file-read=") + archive.profilePath);
        arguments.append(archive.text);
    }
    if (!prologuePath.isEmpty())
        arguments.append(prologuePath);
    arguments.append(QFileInfo(input).absoluteFilePath());

    ProcessOptions runOptions;
    const int limitSec = timeLimitSec;
    runOptions.timeLimitMs = limitSec > 0 ? limitSec * 1000 : 0;
    runOptions.cancel = cancel;
    runOptions.environment = JobEnvironment(jobTemp);
    const ProcessResult result = RunConsoleCapture(gsPath, arguments, runOptions);

    if (!result.started)
        error = TrFormat("can not run \"%s\": %s", {gsPath, result.startError});
    else if (result.timedOut)
        error = TrFormat("Ghostscript did not finish within its time limit and was stopped "
                         "(Ghostscript Time Limit: %d seconds)",
                         {QString::number(limitSec)});
    else if (result.interrupted)
        error = Tr("Ghostscript was stopped because the conversion was stopped");
    else {
        error = PasswordNotice(result.output);
        if (error.isEmpty())
            error = ScanGhostscriptOutput(result.output);
        if (error.isEmpty())
            error = DeviceCloseError(result.output);
        if (error.isEmpty() && (result.crashed || result.exitCode != 0))
            error = TrFormat("Ghostscript ended with exit code %d: %s",
                             {QString::number(result.exitCode), LastOutputLine(result.output)});
        if (error.isEmpty() && staging.StagedFiles().isEmpty())
            error = Tr("Ghostscript wrote no output file");
        // Ghostscript does not say why a write failed ("Page drawing error
        // occurred"): the folder is asked, and the user's name is used.
        if (!error.isEmpty()) {
            const QString reason = staging.WriteFailureReason();
            if (!reason.isEmpty())
                error = TrFormat("can not save %s", {output}) + QStringLiteral(": ") + reason;
        }
    }
    if (!error.isEmpty()) {
        staging.Discard();
        return staging.WithoutStagingPath(error);
    }
    return staging.Commit();
}

}  // namespace sw
