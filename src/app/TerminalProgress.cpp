/*
 * Keeps one progress line on a terminal. The line is redrawn on every progress signal from the
 * service and once a second by a timer, so the clock keeps moving. Error lines from the log clear
 * the live line, print above it and redraw it. Each draw starts with a carriage return and an
 * erase-to-end-of-line escape, so the line is overwritten in place, and the destructor erases it.
 */
#include "app/TerminalProgress.h"

#include "base/Language.h"
#include "convert/ConversionLog.h"
#include "convert/ConversionService.h"

#include <QFileInfo>
#include <QTimer>

#include <sys/ioctl.h>
#include <unistd.h>

namespace sw {

namespace {

// For example, 75000 ms gives "1:15" and 3725000 ms gives "1:02:05". Below an hour the minutes are
// not padded.
QString Clock(qint64 ms)
{
    const qint64 s = ms / 1000;
    return s >= 3600 ? QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TerminalProgress::TerminalProgress(ConversionService& service, ConversionLog& log, FILE* terminal, QObject* parent)
    : QObject(parent), m_terminal(terminal)
{
    m_elapsed.start();
    // The log would print its error lines through the live line.
    log.SetEchoErrorsToStderr(false);
    connect(&service, &ConversionService::progress, this, &TerminalProgress::OnProgress);
    connect(&log, &ConversionLog::lineAdded, this, &TerminalProgress::OnLine);
    // The clock moves while a long deck renders.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, &TerminalProgress::Draw);
    tick->start(1000);
}

TerminalProgress::~TerminalProgress()
{
    Clear();
}

// The remaining time is estimated as elapsed × (total − done) / done: 12000 ms with 3 of 10 done
// gives 28000, shown as "0:28". There is no estimate when done is 0 or done has reached total. If
// fewer than 4 columns are left the name is dropped; a longer name is cut to room − 1 characters
// plus an ellipsis.
QString TerminalProgress::LineText(int done, int total, const QString& current, qint64 elapsedMs, int width)
{
    QString tail = TrFormat("%s elapsed", {Clock(elapsedMs)});
    if (done > 0 && total > done)
        tail += QStringLiteral(", ") + TrFormat("about %s left", {Clock(elapsedMs * (total - done) / done)});
    const QString head = QStringLiteral("[%1/%2] ").arg(done).arg(total);
    QString name = QFileInfo(current).fileName();
    const int room = width - int(head.size() + tail.size()) - 3;
    if (room < 4)
        name.clear();
    else if (name.size() > room)
        name = name.left(room - 1) + QChar(0x2026);
    return head + name + (name.isEmpty() ? QString() : QStringLiteral("  ")) + tail;
}

void TerminalProgress::OnProgress(int done, int total, const QString& current)
{
    m_done = done;
    m_total = total;
    // An empty name keeps the previous one on the line.
    if (!current.isEmpty())
        m_current = current;
    Draw();
}

void TerminalProgress::OnLine(const QString& line, bool isError)
{
    // Only error lines are printed; other log lines are ignored.
    if (!isError)
        return;
    Clear();
    std::fputs((line + u'\n').toUtf8().constData(), m_terminal);
    Draw();
}

void TerminalProgress::Draw()
{
    // Nothing is drawn until the total is known.
    if (m_total <= 0)
        return;
    const QString text = LineText(m_done, m_total, m_current, m_elapsed.elapsed(), Width());
    // No newline is written, so the next draw overwrites this text in place.
    std::fputs(("\r\x1b[K" + text).toUtf8().constData(), m_terminal);
    std::fflush(m_terminal);
    m_shown = true;
}

void TerminalProgress::Clear()
{
    // The check keeps the erase sequence off a terminal on which nothing was drawn.
    if (!m_shown)
        return;
    std::fputs("\r\x1b[K", m_terminal);
    std::fflush(m_terminal);
    m_shown = false;
}

int TerminalProgress::Width() const
{
    winsize size{};
    // The width is asked for on each draw, so the line follows a resized terminal. It falls back
    // to 80 when the stream is not a terminal or reports zero columns.
    if (::ioctl(fileno(m_terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

}  // namespace sw
