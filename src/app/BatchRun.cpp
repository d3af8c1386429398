/*
 * Turns the rows of the manual list into jobs of the conversion service and follows those jobs to
 * the end of the run. RunManualBatch walks the rows with m_row set to the current index. Submit
 * can then tie each job id to its row, and FailRow can report a row's own error. A folder row
 * expands through the file finder into one job per file. The service's jobStarted, jobFinished and
 * runFinished signals update the progress text, report each file through itemFinished and remove
 * it from m_jobs. FinishIfDone ends the run once submission is over and m_jobs is empty: it saves
 * the log files and sends finished.
 */
#include "app/BatchRun.h"

#include "base/Language.h"
#include "convert/OptionBlockBuilder.h"
#include "engine/Host.h"
#include "gspipe/OutputStaging.h"
#include "naming/DestinationRule.h"
#include "naming/ExcludeWords.h"
#include "naming/FileFinder.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace sw {

namespace {

// Both the file road and the folder road skip names that start with '~' and staging paths,
// silently and without counting an error.
bool IsTemporaryName(const QString& path)
{
    return QFileInfo(path).fileName().startsWith(u'~') || IsStagingPath(path);
}

}  // namespace

BatchRun::BatchRun(ConversionContext& conversion, QObject* parent) : QObject(parent), m_conv(conversion)
{
    // Queued: a job may start inside submit(), before its id is known here.
    connect(&m_conv.service, &ConversionService::jobStarted, this, &BatchRun::OnJobStarted,
            Qt::QueuedConnection);
    connect(&m_conv.service, &ConversionService::jobFinished, this, &BatchRun::OnJobFinished);
    connect(&m_conv.service, &ConversionService::runFinished, this, &BatchRun::OnServiceIdle);
}

bool BatchRun::RunManualBatch(const ManualList& list, bool clearErrors)
{
    if (clearErrors)
        m_conv.log.ClearErrors();
    QString message;
    // With a sink, no host is needed here. Otherwise a failed connection logs the message and
    // returns before any state changes, so Busy() stays false.
    if (!m_sink && !ConnectHost(false, message)) {
        m_conv.log.AddErrorLine(message);
        return false;
    }
    m_running = true;
    m_submitted = m_started = m_errors = 0;
    // While m_submitting is set, neither OnServiceIdle nor FinishIfDone ends the run, even if a
    // job finishes or the service goes idle between submissions. Only after the loop can an empty
    // m_jobs mean that the run is done.
    m_submitting = true;
    for (m_row = 0; m_row < list.size(); ++m_row)
        SubmitManualItem(list.at(m_row));
    m_row = -1;
    m_submitting = false;
    // When no job was submitted (every row failed or was unchecked, or every job went to the
    // sink), this sends finished() before returning.
    FinishIfDone();
    return true;
}

void BatchRun::RequestStop()
{
    if (m_running)
        m_conv.service.stop();
}

void BatchRun::SubmitManualItem(const ManualItem& item)
{
    // An unchecked row gives neither a job nor an itemFinished.
    if (!item.checked)
        return;
    const QFileInfo info(item.sourcePath);
    // A source that no longer exists takes the folder road too, so that its
    // empty search is reported.
    if (info.isDir() || !info.exists())
        SubmitFolder(item);
    else
        SubmitFile(item);
}

void BatchRun::SubmitFile(const ManualItem& item)
{
    if (IsTemporaryName(item.sourcePath))
        return;
    const int index = m_conv.settings.formatIndex;
    const QString extension = FormatExtensionAt(m_conv.catalogue, index);
    // No search root is passed here; the folder road passes the finder's Directory instead.
    const DestNameResult dest = GetDestFileName(item.sourcePath, item.convertTo, extension, QString());
    if (!dest.error.isEmpty()) {
        FailRow(TrFormat("Error, Cann't convert %s! Error Reason is %s", {item.sourcePath, dest.error}));
        return;
    }
    Submit(item.sourcePath, dest.path, FormatCodeAt(m_conv.catalogue, index), BuildOptionBlock(index));
}

void BatchRun::SubmitFolder(const ManualItem& item)
{
    // Extension, code and options are computed once per row and shared by every file the finder
    // yields.
    const int index = m_conv.settings.formatIndex;
    const QString extension = FormatExtensionAt(m_conv.catalogue, index);
    const QString exclude = item.ExcludeWords();
    const QString code = FormatCodeAt(m_conv.catalogue, index);
    const QString options = BuildOptionBlock(index);

    // An invalid exclusion mask is the row's fault, not every file's: one
    // line, and the row is passed over.
    if (!exclude.isEmpty()) {
        // Each word is tried against an empty path only to see whether MatchExcludeWords throws.
        // Both ';' and line breaks separate words, so "a;;b\nc" is checked as a, b and c.
        try {
            QString words = exclude;
            words.replace(u';', u'\n');
            for (const QString& word : words.split(u'\n', Qt::SkipEmptyParts))
                MatchExcludeWords(QString(), word);
        } catch (const std::exception& e) {
            FailRow(TrFormat("Error, Cann't convert %s! Error Reason is %s",
                             {item.sourcePath + item.Mask(), QString::fromUtf8(e.what())}));
            return;
        }
    }

    ThhFindFile finder;
    finder.Directory = item.sourcePath;
    finder.Filter = item.Mask();
    finder.Recurse = item.IncludeSubFolders();
    finder.ExcludeWords = exclude;
    finder.Finding = [&](ThhFindFile& sender, const QString& path, bool&) {
        if (IsTemporaryName(path))
            return;
        // Both the path and the words are lowercased, so exclusions ignore case.
        if (!exclude.isEmpty() && MatchExcludeWords(path.toLower(), exclude.toLower()))
            return;
        const DestNameResult dest = GetDestFileName(path, item.convertTo, extension, sender.Directory);
        if (!dest.error.isEmpty()) {
            FailRow(TrFormat("Error, Cann't convert %s! Error Reason is %s", {path, dest.error}));
            return;
        }
        Submit(path, dest.path, code, options);
    };
    finder.Execute();

    if (finder.FileCount == 0)
        FailRow(TrFormat("Error, Cann't convert %s! Error Reason is %s",
                         {item.sourcePath + item.Mask(), u'"' + Tr("Cann't find files") + u'"'}));
}

// Nothing increments m_errors here. finished() counts only failed or dropped jobs, while row
// errors reach the log and itemFinished.
void BatchRun::FailRow(const QString& message)
{
    m_conv.log.AddErrorLine(message);
    emit itemFinished(m_row, QString(), message);
}

void BatchRun::Submit(const QString& source, const QString& destination, const QString& code,
                      const QString& options)
{
    ConversionJob job{source, destination, code, options, m_conv.deleteSourceAfterConversion};
    // A sink takes the job and nothing is recorded. m_jobs stays empty, so the run ends right
    // after submission.
    if (m_sink) {
        m_sink(job);
        return;
    }
    ++m_submitted;
    // submit returns the id that later signals carry. The handlers ignore ids that are not in
    // m_jobs.
    m_jobs.insert(m_conv.service.submit(job), {m_row, destination});
}

void BatchRun::OnJobStarted(qint64 id, const QString& source, const QString& destination)
{
    if (!m_jobs.contains(id))
        return;
    ++m_started;
    // Example: the second of five jobs to start shows "(2/5) Converting ...".
    emit statusChanged(TrFormat("(%d/%d) Converting %s to %s",
                                {QString::number(m_started), QString::number(m_submitted), source,
                                 destination}));
}

void BatchRun::OnJobFinished(qint64 id, const QString& message)
{
    const auto it = m_jobs.constFind(id);
    if (it == m_jobs.constEnd())
        return;
    // The entry is copied and erased before the signal goes out, so a slot reacting to
    // itemFinished already sees the job gone.
    const JobOfRow job = *it;
    m_jobs.erase(it);
    if (!message.isEmpty())
        ++m_errors;
    emit itemFinished(job.row, job.destination, message);
    FinishIfDone();
}

// A stop drops the queued jobs without a result of their own; once the
// service is idle, whatever is still outstanding was dropped.
void BatchRun::OnServiceIdle()
{
    if (!m_running || m_submitting)
        return;
    // std::exchange empties m_jobs before any signal is sent, so FinishIfDone below finds it empty
    // and ends the run. Each dropped job counts as an error.
    const QHash<qint64, JobOfRow> dropped = std::exchange(m_jobs, {});
    for (const JobOfRow& job : dropped) {
        ++m_errors;
        emit itemFinished(job.row, job.destination, Tr("The run was stopped"));
    }
    FinishIfDone();
}

void BatchRun::FinishIfDone()
{
    if (!m_running || m_submitting || !m_jobs.isEmpty())
        return;
    m_running = false;
    emit statusChanged(QString());
    // The log files are saved before finished() goes out.
    m_conv.log.SaveLogFiles();
    emit finished(m_errors);
}

QString BatchRun::BuildOptionBlock(int formatIndex) const
{
    // Qualified with sw:: because the member of the same name hides the free function inside the
    // class.
    return sw::BuildOptionBlock(m_conv.settings, m_conv.catalogue, m_conv.gsSettings, formatIndex);
}

}  // namespace sw
