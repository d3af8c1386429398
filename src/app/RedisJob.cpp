/*
 * Converts queue jobs and results to and from the field/value pairs of a stream entry. JobFields
 * writes a job with a version field, and ReadJobFields parses it back and checks it before a
 * worker runs it. MakeConversionJob then turns a checked job into a ConversionJob and reads the
 * passwords from their files into the option block only at that point, so the stream carries file
 * paths rather than passwords. ResultFields and ReadResultFields do the same for a worker's
 * answer.
 */
#include "app/RedisJob.h"

#include "base/Language.h"
#include "base/OptionBlock.h"
#include "base/PasswordFile.h"
#include "gspipe/GhostscriptArgs.h"

#include <QHash>

namespace sw {

namespace {

// The version of the entry layout. ReadJobFields rejects any other value, including a missing v
// field.
const QByteArray kVersion = QByteArrayLiteral("1");

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// Appends a word to the "ghostscript=" entry; false when there is none.
bool AddGhostscriptWord(QString& options, const QString& word)
{
    // Entries of the option block start with kCrLf, so the key is searched with it to match only a
    // whole entry name. The word goes at the end of that entry, before the next kCrLf or at the
    // end of the block.
    const QString key = kCrLf + QStringLiteral("ghostscript=");
    const qsizetype start = options.indexOf(key);
    if (start < 0)
        return false;
    qsizetype end = options.indexOf(kCrLf, start + key.size());
    if (end < 0)
        end = options.size();
    options.insert(end, u' ' + QuoteOptionWord(word));
    return true;
}

QString AddPdfPassword(QString& options, const QString& file, const QString& switchName)
{
    // When no file is named there is no password to add, and the call succeeds.
    if (file.isEmpty())
        return {};
    QString secret;
    const QString error = ReadPasswordFile(file, secret);
    // When the options have no ghostscript entry, the switch is not added and the result is still
    // success.
    if (error.isEmpty())
        AddGhostscriptWord(options, switchName + secret);
    return error;
}

bool IsAbsolute(const QString& path)
{
    // Only a leading slash counts, so ReadJobFields rejects relative paths and any other form.
    return path.startsWith(u'/');
}

}  // namespace

RedisFields JobFields(const RedisJob& job)
{
    RedisFields f{{"v", kVersion},
                  {"id", Utf8(job.id)},
                  {"source", Utf8(job.source)},
                  {"dest", Utf8(job.destination)},
                  {"format", Utf8(job.formatCode)},
                  {"options", Utf8(job.options)}};
    // Optional fields are written only when set, and they follow the required ones.
    if (!job.passwordFile.isEmpty())
        f.append({"password-file", Utf8(job.passwordFile)});
    if (!job.pdfOpenPasswordFile.isEmpty())
        f.append({"pdf-open-password-file", Utf8(job.pdfOpenPasswordFile)});
    if (!job.pdfChangePasswordFile.isEmpty())
        f.append({"pdf-change-password-file", Utf8(job.pdfChangePasswordFile)});
    return f;
}

QString ReadJobFields(const RedisFields& fields, const FormatCatalogue& catalogue, RedisJob& job)
{
    QHash<QByteArray, QString> values;
    // When a name repeats, the later value wins.
    for (const auto& [name, value] : fields)
        values.insert(name, QString::fromUtf8(value));
    // The job is filled before any check, so a caller can still report the id of a rejected entry.
    job = RedisJob();
    job.id = values.value("id");
    job.source = values.value("source");
    job.destination = values.value("dest");
    job.formatCode = values.value("format");
    job.options = values.value("options");
    job.passwordFile = values.value("password-file");
    job.pdfOpenPasswordFile = values.value("pdf-open-password-file");
    job.pdfChangePasswordFile = values.value("pdf-change-password-file");

    if (values.value("v") != QLatin1String(kVersion))
        return TrFormat("Error, the job has version \"%s\", this program reads version %s",
                        {values.value("v"), QString::fromLatin1(kVersion)});
    // These five fields are required and must be non-empty. The password files may be absent, but
    // each one given must be an absolute path.
    for (const char* name : {"id", "source", "dest", "format", "options"})
        if (values.value(name).isEmpty())
            return TrFormat("Error, the job has no field \"%s\"", {QString::fromLatin1(name)});
    if (!IsAbsolute(job.source) || !IsAbsolute(job.destination))
        return Tr("Error, the job's source and destination must be absolute paths");
    for (const QString& file : {job.passwordFile, job.pdfOpenPasswordFile, job.pdfChangePasswordFile})
        if (!file.isEmpty() && !IsAbsolute(file))
            return TrFormat("Error, the password file %s of the job is no absolute path", {file});
    if (IndexOfCode(catalogue, job.formatCode) < 0)
        return TrFormat("Error, File Format %s do not exist!", {job.formatCode});
    // A password written into the stream is refused rather than used, so
    // a careless producer learns of it at once.
    if (!FindOptionValue(kCrLf + QStringLiteral("openpassword="), job.options).isEmpty())
        return Tr("Error, the job carries a password; it must name a password file instead");
    return {};
}

QString MakeConversionJob(const RedisJob& job, ConversionJob& conversion)
{
    // The option block is copied as is. Passwords are added below in the order open password, PDF
    // user, PDF owner, stopping at the first file that cannot be read.
    conversion = ConversionJob{job.source, job.destination, job.formatCode, job.options, false};
    if (!job.passwordFile.isEmpty()) {
        QString password;
        const QString error = ReadPasswordFile(job.passwordFile, password);
        if (!error.isEmpty())
            return error;
        // The first entry of its key wins, so it goes in front.
        conversion.options.prepend(kCrLf + QStringLiteral("openpassword=") + password);
    }
    QString error = AddPdfPassword(conversion.options, job.pdfOpenPasswordFile, QStringLiteral("-sUserPassword="));
    if (error.isEmpty())
        error = AddPdfPassword(conversion.options, job.pdfChangePasswordFile, QStringLiteral("-sOwnerPassword="));
    return error;
}

// Seconds are written with three decimals; e.g. 1.23456 becomes "1.235".
RedisFields ResultFields(const RedisResult& r)
{
    return {{"id", Utf8(r.id)},
            {"source", Utf8(r.source)},
            {"dest", Utf8(r.destination)},
            {"ok", r.ok ? "1" : "0"},
            {"message", Utf8(r.message)},
            {"pages", QByteArray::number(r.pages)},
            {"seconds", QByteArray::number(r.seconds, 'f', 3)},
            {"worker", Utf8(r.worker)},
            {"entry", Utf8(r.entry)}};
}

RedisResult ReadResultFields(const RedisFields& fields)
{
    RedisResult r;
    // Unknown names are ignored and missing ones keep their defaults, so pages stays -1 and ok
    // stays false. A pages text that is not a number gives 0.
    for (const auto& [name, value] : fields) {
        const QString text = QString::fromUtf8(value);
        if (name == "id")
            r.id = text;
        else if (name == "source")
            r.source = text;
        else if (name == "dest")
            r.destination = text;
        else if (name == "ok")
            r.ok = value == "1";
        else if (name == "message")
            r.message = text;
        else if (name == "pages")
            r.pages = value.toInt();
        else if (name == "seconds")
            r.seconds = value.toDouble();
        else if (name == "worker")
            r.worker = text;
        else if (name == "entry")
            r.entry = text;
    }
    return r;
}

}  // namespace sw
