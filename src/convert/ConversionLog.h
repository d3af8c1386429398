#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace sw {

// Every result and error of the program as one line: kept for the day log
// file "dd.log" and, for errors, in the error list written to "error.log".
class ConversionLog : public QObject {
    Q_OBJECT
public:
    explicit ConversionLog(const QString& dataDir, QObject* parent = nullptr);

    void SetCreateLogFile(bool on) { m_createLogFile = on; }
    bool CreateLogFile() const { return m_createLogFile; }
    // Also print every line to standard output (the watch service).
    void SetEchoToStdout(bool on) { m_echoStdout = on; }
    // Also print every error line to standard error (command-line runs).
    void SetEchoErrorsToStderr(bool on) { m_echoStderr = on; }

    void AddLogLine(const QString& text);
    void AddErrorLine(const QString& message);
    void AddSuccessLine(const QString& source, const QString& destination);
    // Something worth knowing about a file that is no error (not counted).
    void AddNoteLine(const QString& source, const QString& note);
    void SaveLogFiles();
    void LoadDayLog();
    void ClearErrors() { m_errorLines.clear(); }

    const QStringList& ErrorLines() const { return m_errorLines; }
    const QStringList& DayLogLines() const { return m_dayLogLines; }
    QString DayLogFileName() const;
    QString ErrorLogFileName() const;

signals:
    void lineAdded(const QString& line, bool isError);
    // A file could not be written: "Error, reason is %s".
    void saveFailed(const QString& message);

private:
    void AddLine(const QString& text, bool isError);

    QString m_dataDir;
    QStringList m_errorLines;
    QStringList m_dayLogLines;
    bool m_createLogFile = true;
    bool m_echoStdout = false;
    bool m_echoStderr = false;
};

}  // namespace sw
