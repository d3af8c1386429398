#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace sw {

class ConversionService;
class ConversionLog;

// The JSON report of a command-line run (--report FILE): for each file its
// outputs, page count, seconds and outcome, and the totals. Follows the
// service's signals; Write() at the end of the run.
class RunReport : public QObject {
    Q_OBJECT
public:
    RunReport(ConversionService& service, const ConversionLog& log, QObject* parent = nullptr);

    // Writes the report atomically; empty on success, else the error line.
    QString Write(const QString& path) const;

    struct Entry {
        QString source;
        QString destination;
        QStringList outputs;
        int pages = -1;  // -1: not known for the format
        double seconds = 0;
        QString error;   // empty: converted
        bool finished = false;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }
    // An outcome that did not come through the service (another machine's).
    void AddEntry(const Entry& entry) { m_entries.push_back(entry); }

private:
    void OnStarted(qint64 id, const QString& source, const QString& destination);
    void OnFinished(qint64 id, const QString& message);

    const ConversionLog& m_log;
    QElapsedTimer m_run;
    QHash<qint64, size_t> m_index;
    QHash<qint64, qint64> m_startedAt;
    std::vector<Entry> m_entries;
};

// The files a conversion wrote for a destination: the file itself, or its
// page files ("deck-01.png", ...), in page order.
QStringList OutputFilesOf(const QString& destination);

// Pages of a PDF file, counted from its page objects; -1 when unknown.
int PdfPageCount(const QString& path);

}  // namespace sw
