/*
 * Keeps every log line in memory for the day log and error messages in a separate list. It emits
 * lineAdded for each line and echoes to standard output or error when that is switched on. Each
 * error saves both files at once; other lines reach disk only when SaveLogFiles is called. Files
 * are written whole with CR LF line ends and read back without them. The day log is named by day
 * of month and is reused only within the same month.
 */
#include "convert/ConversionLog.h"

#include "base/Language.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

#include <cstdio>

namespace sw {

namespace {

QString TimeStamp()
{
    // Time only; the day is in the file name.
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

void Print(std::FILE* stream, const QString& line)
{
    // Console echoes end in LF alone, while the files get CR LF.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed so echoed lines appear at once even when output is piped.
    std::fflush(stream);
}

// One line per entry, each ended by CR LF, replacing the file in one step.
QString WriteLines(const QString& path, const QStringList& lines)
{
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves the
    // old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    if (!file.commit())
        return file.errorString();
    return {};
}

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the empty last item is dropped and the CRs are
    // chopped, giving "a" and "b".
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

}  // namespace

ConversionLog::ConversionLog(const QString& dataDir, QObject* parent)
    : QObject(parent), m_dataDir(dataDir)
{
}

QString ConversionLog::DayLogFileName() const
{
    // On the 7th this gives "<dataDir>/07.log"; the same name comes back every month.
    return m_dataDir + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("dd"))
           + QStringLiteral(".log");
}

QString ConversionLog::ErrorLogFileName() const
{
    return m_dataDir + QStringLiteral("/error.log");
}

void ConversionLog::AddLogLine(const QString& text)
{
    AddLine(text, false);
}

void ConversionLog::AddLine(const QString& text, bool isError)
{
    // Error lines come here too, with their time stamp, so the day log holds both kinds.
    m_dayLogLines.append(text);
    if (m_echoStdout)
        Print(stdout, text);
    emit lineAdded(text, isError);
}

void ConversionLog::AddErrorLine(const QString& message)
{
    // The error list keeps the bare message; only the day log line gets the time stamp.
    m_errorLines.append(message);
    const QString line = TimeStamp() + QStringLiteral("   ") + message;
    AddLine(line, true);
    if (m_echoStderr)
        Print(stderr, line);
    SaveLogFiles();
}

void ConversionLog::AddSuccessLine(const QString& source, const QString& destination)
{
    // Success and note lines put eight blanks after the time stamp, error lines three.
    AddLogLine(TimeStamp() + QStringLiteral("        ")
               + TrFormat("successfully convert %s to %s", {source, destination}));
}

void ConversionLog::AddNoteLine(const QString& source, const QString& note)
{
    AddLogLine(TimeStamp() + QStringLiteral("        ") + TrFormat("note: %s: %s", {source, note}));
}

void ConversionLog::SaveLogFiles()
{
    if (!m_createLogFile)
        return;
    // Each file on its own: one that cannot be written does not keep the other.
    if (!m_errorLines.isEmpty()) {
        const QString reason = WriteLines(ErrorLogFileName(), m_errorLines);
        if (!reason.isEmpty())
            emit saveFailed(TrFormat("Error, reason is %s", {reason}));
    }
    // The day log is written even when it has no lines.
    const QString reason = WriteLines(DayLogFileName(), m_dayLogLines);
    if (!reason.isEmpty())
        emit saveFailed(TrFormat("Error, reason is %s", {reason}));
}

void ConversionLog::LoadDayLog()
{
    m_dayLogLines.clear();
    const QString path = DayLogFileName();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // The file of this day of the month one month later starts afresh; only
    // the month is compared.
    if (info.lastModified().date().month() != QDate::currentDate().month()) {
        QFile::remove(path);
        return;
    }
    m_dayLogLines = ReadLines(path);
}

}  // namespace sw
