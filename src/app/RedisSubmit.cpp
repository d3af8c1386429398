/*
 * Turns a command-line request into jobs on a Redis stream. SubmitRedisJobs calls CollectJobs,
 * which parses the switches, refuses passwords that would travel inside the queue or come from
 * standard input, applies the settings, and runs the manual batch with a job sink that turns each
 * conversion job into a RedisJob with a new id. AddJobs then makes sure the consumer group exists
 * and writes every job plus the submitted count in one MULTI/EXEC transaction. Errors go to
 * ctx.log; on success the count is printed to stdout.
 */
#include "app/RedisSubmit.h"

#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/RedisConnection.h"
#include "app/RedisJob.h"
#include "base/Language.h"
#include "gspipe/SettingNames.h"

#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <vector>

namespace sw {

namespace {

// Shared by ApplySubmitSettings and CollectJobs, so both ways of asking for a password on standard
// input get the same refusal.
QString StdinRefused()
{
    return Tr("Error, the workers can not read this standard input: give the password in a file that "
              "they can read (--password-file FILE, --set NAME=@FILE)!");
}

// Password settings name their file in the job and stay out of the option
// block; the rest apply as in a local run.
QString ApplySubmitSettings(GhostscriptSettings& gs, const QStringList& assignments, RedisJob& base)
{
    for (const QString& assignment : assignments) {
        // The name is trimmed and lower-cased and the value is everything after the first '=':
        // "PDF.OpenPassword=@pw.txt" gives "pdf.openpassword" and "@pw.txt".
        const QString name = assignment.section(u'=', 0, 0).trimmed().toLower();
        const QString value = assignment.section(u'=', 1);
        const bool open = name == QLatin1String("pdf.openpassword");
        // Only @FILE values of the two password settings are turned aside here; every other
        // assignment, a literal password included, goes through ApplySetting below.
        if ((open || name == QLatin1String("pdf.changepassword")) && value.startsWith(u'@')) {
            if (value == QLatin1String("@-"))
                return StdinRefused();
            // A bare "@" names no file.
            if (value.size() < 2)
                return TrFormat("Error, Switch %s needs a value!", {assignment});
            (open ? base.pdfOpenPasswordFile : base.pdfChangePasswordFile) =
                QFileInfo(value.mid(1)).absoluteFilePath();
            continue;
        }
        // A failing assignment stops the loop, so the settings after it are not applied.
        const QString error = ApplySetting(gs, assignment, nullptr);
        if (!error.isEmpty())
            return error;
    }
    // Run once after all assignments, so combinations are judged on the final settings.
    const QString error = CheckSettingsTogether(gs);
    if (!error.isEmpty())
        return error;
    // The workers add the passwords; without a change password Ghostscript
    // gets an unguessable one, as in a local run.
    gs.useOpenPassword = gs.useChangePassword = false;
    gs.openPassword.clear();
    gs.changePassword.clear();
    gs.Rebuild();
    return {};
}

// The jobs a local run of the request would submit. Empty on success.
QString CollectJobs(AppContext& ctx, const QStringList& switches, std::vector<RedisJob>& jobs)
{
    // The batch's current settings are the defaults that the switches change.
    CommandLineRequest r = ParseCommandLine(switches, ctx.catalogue, ctx.batch.Settings());
    if (!r.fatalErrors.isEmpty())
        return r.fatalErrors.join(u'\n');
    if (r.passwordFromStdin)
        return StdinRefused();
    // A password given with /p: would be copied into each job's options in the stream.
    if (!r.settings.openPassword.isEmpty())
        return Tr("Error, /p: would put the password into the queue: give --password-file FILE!");
    RedisJob base;
    // The file path is made absolute against the submitter's current directory, so it does not
    // depend on where a worker was started.
    if (!r.passwordFile.isEmpty())
        base.passwordFile = QFileInfo(r.passwordFile).absoluteFilePath();
    QString error = ApplySubmitSettings(ctx.gsSettings, r.settingAssignments, base);
    if (!error.isEmpty())
        return error;
    if (!r.excludeWordFile.isEmpty() && !ReadExcludeWordFile(r.excludeWordFile, r.excludeWords, error))
        return TrFormat("Error, Cann't read the exclusion word file %s, error reason is %s",
                        {r.excludeWordFile, error});

    ManualList list;
    // When AddManualItem fails without giving a reason, the folder joined with the mask is
    // reported as missing.
    if (!AddManualItem(list, true, r.sourceFolder, r.rule, r.fileMask, r.excludeWords, r.subFolders, &error))
        return error.isEmpty() ? TrFormat("Error, \"%s\" is not exists!", {r.sourceFolder + r.fileMask}) : error;
    // Set before the batch runs, so the jobs are built with this request's settings.
    ctx.batch.Settings() = r.settings;
    // The sink captures base and jobs by reference, and it is called while RunManualBatch runs.
    // Each job starts as a copy of base, so the password file paths go with it, and it gets its
    // own UUID without braces.
    ctx.batch.SetJobSink([&](const ConversionJob& job) {
        RedisJob j = base;
        j.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        j.source = job.source;
        j.destination = job.destination;
        j.formatCode = job.formatCode;
        j.options = job.options;
        jobs.push_back(j);
    });
    // Files that are not found are error lines of the log, as in a local run.
    ctx.batch.RunManualBatch(list, false);
    // Success even when no file matched; jobs may then be empty.
    return {};
}

// All jobs and the count in one transaction: --results never sees a count
// without its jobs, nor jobs without their count.
QString AddJobs(RedisConnection& redis, const QByteArray& stream, const std::vector<RedisJob>& jobs)
{
    // Starting the group at "0" means it reads the stream from its beginning, so the jobs added
    // below reach the workers even when the group is created by this call.
    QString error = CreateConsumerGroup(redis, stream, kRedisGroup, "0");
    RedisValue reply;
    if (error.isEmpty())
        error = redis.Command({"MULTI"}, reply);
    // Inside MULTI each command is only queued; the loop stops at the first command that gets an
    // error.
    for (size_t i = 0; i < jobs.size() && error.isEmpty(); ++i)
        error = redis.Command(XAddArguments(stream, JobFields(jobs[i])), reply);
    if (error.isEmpty())
        error = redis.Command({"INCRBY", stream + ":submitted", QByteArray::number(qint64(jobs.size()))}, reply);
    if (error.isEmpty())
        error = redis.Command({"EXEC"}, reply);
    // EXEC answers nil when the transaction was aborted and an error when a queued command was
    // rejected; in both cases nothing was applied.
    if (error.isEmpty() && (reply.IsError() || reply.IsNil()))
        error = QString::fromUtf8(reply.text);
    // After a successful EXEC each element is one command's reply; Redis does not roll back, so
    // the commands before a failing one stay applied.
    if (error.isEmpty())
        for (const RedisValue& answer : reply.elements)
            if (answer.IsError())
                return QString::fromUtf8(answer.text);
    return error;
}

}  // namespace

void SubmitRedisJobs(AppContext& ctx, const RedisUrl& url, const QStringList& switches)
{
    std::vector<RedisJob> jobs;
    const QString error = CollectJobs(ctx, switches, jobs);
    if (!error.isEmpty()) {
        ctx.log.AddErrorLine(error);
        return;
    }
    // With no jobs no connection is made, and "0 jobs added" is still printed.
    if (!jobs.empty()) {
        RedisConnection redis(url, ctx.settings.redisPasswordFile);
        QString failure = redis.Connect();
        if (failure.isEmpty())
            failure = AddJobs(redis, url.stream.toUtf8(), jobs);
        if (!failure.isEmpty()) {
            ctx.log.AddErrorLine(TrFormat("Error, the jobs were not added to %s: %s", {url.Text(), failure}));
            return;
        }
    }
    std::fputs(TrFormat("%d jobs added to %s\n", {QString::number(jobs.size()), url.Text()}).toUtf8().constData(),
               stdout);
}

}  // namespace sw
