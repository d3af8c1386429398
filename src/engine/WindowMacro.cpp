#include "engine/WindowMacro.h"

#include "engine/WindowFinder.h"

#include <QRegularExpression>

#include <optional>
#include <thread>

namespace sw {

namespace {

std::optional<int> Number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The characters between the first open and the first close, if both exist
// in that order.
std::optional<QString> Between(const QString& line, QChar open, QChar close)
{
    const qsizetype from = line.indexOf(open);
    const qsizetype to = line.indexOf(close);
    if (from < 0 || to <= from)
        return std::nullopt;
    return line.mid(from + 1, to - from - 1);
}

}  // namespace

WindowMacro::WindowMacro(WindowSystem& ws, std::function<void(int)> sleep)
    : ws_(ws), sleep_(std::move(sleep))
{
    if (!sleep_)
        sleep_ = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

QString WindowMacro::RunMacro(WindowId window, const QString& macroText)
{
    commands_ = macroText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A trailing line break does not make an empty last command.
    if (commands_.size() > 1 && commands_.last().isEmpty())
        commands_.removeLast();
    for (qsizetype i = 0; i < commands_.size(); ++i) {
        if (!RunLine(window, commands_[i]))
            return QStringLiteral("Can not process No.%1 line macro:%2, the window found is not right!")
                .arg(i + 1)
                .arg(commands_[i]);
    }
    return {};
}

bool WindowMacro::RunLine(WindowId window, const QString& line)
{
    const QString lower = line.toLower();
    if (lower.startsWith(QLatin1String("edit"))) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (hash < 0 || equals <= hash)
            return false;
        const auto n = Number(line.mid(hash + 1, equals - hash - 1));
        const WindowId target = n ? FindChildByClass(ws_, window, QStringLiteral("edit"), *n) : 0;
        return target != 0 && ws_.Type(target, line.mid(equals + 1));
    }
    if (lower.startsWith(QLatin1String("button"))) {
        WindowId target = 0;
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            if (const auto n = Number(line.mid(hash + 1)))
                target = FindChildByClass(ws_, window, QStringLiteral("button"), *n);
        } else if (const auto caption = Between(line, QLatin1Char('('), QLatin1Char(')'))) {
            target = FindChildByClassAndText(ws_, window, QStringLiteral("button"), *caption);
        }
        return target != 0 && ws_.Click(target);
    }
    if (lower.startsWith(QLatin1String("delay"))) {
        const auto text = Between(line, QLatin1Char('('), QLatin1Char(')'));
        const auto ms = text ? Number(*text) : std::nullopt;
        if (!ms || *ms < 0)
            return false;
        sleep_(*ms);
        return true;
    }
    return line.startsWith(QLatin1Char('['));
}

}  // namespace sw
