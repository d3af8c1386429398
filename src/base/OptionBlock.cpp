/*
 * Reads entries from the option block, whose entries are separated by CR LF, using a plain
 * substring search. TextDelimitIndex combines that lookup with the strict integer parse.
 */
#include "base/OptionBlock.h"

#include <stdexcept>

namespace sw {

QString FindOptionValue(const QString& key, const QString& options)
{
    const qsizetype at = options.indexOf(key);
    if (at < 0)
        return {};
    const QString rest = options.mid(at + key.size());
    const qsizetype end = rest.indexOf(kCrLf);
    // Example: the key CR LF "openpassword=" in the block CR LF "openpassword=abc" CR LF gives
    // "abc".
    return end < 0 ? QString() : rest.left(end);
}

int ParseIntegerText(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // These checks reject a leading plus and a blank at either end, so only an optional minus sign
    // followed by digits passes.
    const bool plain = !text.isEmpty() && !text.startsWith(u'+') && !text.at(0).isSpace()
                       && !text.back().isSpace();
    if (!ok || !plain)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

int TextDelimitIndex(const QString& options)
{
    const QString value = FindOptionValue(kCrLf + QStringLiteral("textdelimit="), options);
    return value.isEmpty() ? 0 : ParseIntegerText(value);
}

bool HasOptionFlag(const QString& options, const QString& flag)
{
    return options.contains(kCrLf + flag);
}

}  // namespace sw
