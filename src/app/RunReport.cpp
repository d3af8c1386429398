/*
 * Gathers and writes the JSON report of a run. RunReport follows the service's jobStarted and
 * jobFinished signals. A start appends an entry and records its index and start time by job id; a
 * finish fills in seconds, error, outputs and pages. AddEntry appends outcomes that did not come
 * from this service. Write adds up the entries into totals, appends the log's error lines and
 * saves the result through QSaveFile. OutputFilesOf and PdfPageCount locate a destination's files
 * and count a PDF's pages, and the worker uses them as well.
 */
#include "app/RunReport.h"

#include "base/Language.h"
#include "convert/ConversionLog.h"
#include "convert/ConversionService.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace sw {

namespace {

// Page files are the destination's base name, a separator and a number
// ("deck-01.png", "deck_p3.tif"), with the destination's extension.
QStringList PageFiles(const QFileInfo& info)
{
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    // For "/out/deck.png" this matches "deck-01.png", "deck_p3.png" and "deck2.png": up to three
    // non-digits, then at least one digit. It does not match "deck.png", which has no number.
    const QRegularExpression page(QStringLiteral("^%1\\D{0,3}\\d+\\.%2$")
                                      .arg(QRegularExpression::escape(base), QRegularExpression::escape(suffix)));
    QStringList files;
    for (const QString& name : QDir(info.absolutePath()).entryList(QDir::Files))
        if (page.match(name).hasMatch())
            files << info.absolutePath() + u'/' + name;
    // Numeric collation puts "deck-10" after "deck-9".
    QCollator order;
    order.setNumericMode(true);
    std::sort(files.begin(), files.end(), order);
    return files;
}

bool IsPdf(const QString& path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

}  // namespace

QStringList OutputFilesOf(const QString& destination)
{
    const QFileInfo info(destination);
    // An existing destination file wins; otherwise the page files are returned, which may be none.
    if (info.isFile())
        return {info.absoluteFilePath()};
    return PageFiles(info);
}

int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Page objects written in the clear (no object streams), as the office's
    // export and Ghostscript's pdfwrite write them.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    // Latin-1 maps every byte to one character, so binary content can not break the decoding.
    const QString text = QString::fromLatin1(file.readAll());
    const int count = int(text.count(pageObject));
    return count > 0 ? count : -1;
}

RunReport::RunReport(ConversionService& service, const ConversionLog& log, QObject* parent)
    : QObject(parent), m_log(log)
{
    m_run.start();
    connect(&service, &ConversionService::jobStarted, this, &RunReport::OnStarted);
    connect(&service, &ConversionService::jobFinished, this, &RunReport::OnFinished);
}

void RunReport::OnStarted(qint64 id, const QString& source, const QString& destination)
{
    // The index is taken before push_back, so it is the new entry's position.
    m_index.insert(id, m_entries.size());
    m_startedAt.insert(id, m_run.elapsed());
    Entry entry;
    entry.source = source;
    entry.destination = destination;
    m_entries.push_back(entry);
}

void RunReport::OnFinished(qint64 id, const QString& message)
{
    const auto it = m_index.constFind(id);
    // Finishes of jobs that did not start while this report was listening are ignored.
    if (it == m_index.constEnd())
        return;
    Entry& entry = m_entries[it.value()];
    entry.finished = true;
    entry.seconds = (m_run.elapsed() - m_startedAt.value(id)) / 1000.0;
    entry.error = message;
    // A failed job keeps empty outputs and pages -1.
    if (!message.isEmpty())
        return;
    entry.outputs = OutputFilesOf(entry.destination);
    // Single PDF output: its page objects are counted. Several outputs or a non-PDF destination:
    // the number of outputs if page files exist, else -1, so a lone "slides.pptx" gives -1 and
    // "deck.png" with three page files gives 3. A PDF destination with no output found stays -1.
    if (entry.outputs.size() == 1 && IsPdf(entry.outputs.first()))
        entry.pages = PdfPageCount(entry.outputs.first());
    else if (entry.outputs.size() > 1 || !IsPdf(entry.destination))
        entry.pages = PageFiles(QFileInfo(entry.destination)).isEmpty() ? -1 : int(entry.outputs.size());
}

QString RunReport::Write(const QString& path) const
{
    QJsonArray files;
    int converted = 0, failed = 0, pages = 0;
    for (const Entry& e : m_entries) {
        QJsonObject o;
        o.insert(QStringLiteral("source"), e.source);
        o.insert(QStringLiteral("destination"), e.destination);
        o.insert(QStringLiteral("outputs"), QJsonArray::fromStringList(e.outputs));
        // Unknown page counts become JSON null.
        o.insert(QStringLiteral("pages"), e.pages >= 0 ? QJsonValue(e.pages) : QJsonValue());
        // Rounded to milliseconds: 1.23456 becomes 1.235.
        o.insert(QStringLiteral("seconds"), qRound(e.seconds * 1000) / 1000.0);
        // An entry that never finished counts as failed with the error "not converted".
        const bool ok = e.finished && e.error.isEmpty();
        o.insert(QStringLiteral("ok"), ok);
        o.insert(QStringLiteral("error"), ok ? QJsonValue() : QJsonValue(e.finished ? e.error.trimmed() : Tr("not converted")));
        files.append(o);
        ok ? ++converted : ++failed;
        // Unknown page counts add nothing to the total.
        pages += std::max(e.pages, 0);
    }
    QJsonObject totals;
    totals.insert(QStringLiteral("files"), int(m_entries.size()));
    totals.insert(QStringLiteral("converted"), converted);
    totals.insert(QStringLiteral("failed"), failed);
    totals.insert(QStringLiteral("pages"), pages);
    // Counts every error line of the log, not only those of failed files.
    totals.insert(QStringLiteral("errors"), int(m_log.ErrorLines().size()));
    totals.insert(QStringLiteral("seconds"), m_run.elapsed() / 1000.0);
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("slidewright-report/1"));
    root.insert(QStringLiteral("files"), files);
    root.insert(QStringLiteral("totals"), totals);
    root.insert(QStringLiteral("errorLines"), QJsonArray::fromStringList(m_log.ErrorLines()));

    QSaveFile out(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier report
    // whole.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson()) < 0 || !out.commit())
        return TrFormat("Error, Cann't write the report %s, error reason is %s", {path, out.errorString()});
    return {};
}

}  // namespace sw
