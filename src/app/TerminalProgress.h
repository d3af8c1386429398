#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdio>

namespace sw {

class ConversionService;
class ConversionLog;

// One live line on a terminal: files done of all, the current file, the
// time so far and an estimate of what remains. Error lines print as they
// happen, above it; the line is gone when the run ends.
class TerminalProgress : public QObject {
    Q_OBJECT
public:
    TerminalProgress(ConversionService& service, ConversionLog& log, FILE* terminal, QObject* parent = nullptr);
    ~TerminalProgress() override;

    // "[3/10] deck.pptx  0:12 elapsed, about 0:28 left", cut to width.
    static QString LineText(int done, int total, const QString& current, qint64 elapsedMs, int width);

private:
    void OnProgress(int done, int total, const QString& current);
    void OnLine(const QString& line, bool isError);
    void Draw();
    void Clear();
    int Width() const;

    FILE* m_terminal;
    QElapsedTimer m_elapsed;
    int m_done = 0;
    int m_total = 0;
    QString m_current;
    bool m_shown = false;
};

}  // namespace sw
