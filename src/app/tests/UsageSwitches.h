#pragma once
// The switches the usage text names, for the documents that must explain
// every one of them (the help page, the man page).
#include "app/CommandLine.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace sw::test {

inline QSet<QString> UsageSwitches()
{
    QSet<QString> switches;
    const QString usage = UsageText();
    static const QRegularExpression longOption(QStringLiteral("--[a-z][a-z-]*"));
    for (auto it = longOption.globalMatch(usage); it.hasNext();)
        switches.insert(it.next().captured());
    // Option lines start with two blanks and one or more switches.
    static const QRegularExpression leading(QStringLiteral("^  ((?:[-/][a-z?]+:?\\S*,? )+)"),
                                            QRegularExpression::MultilineOption);
    for (auto it = leading.globalMatch(usage); it.hasNext();)
        for (QString word : it.next().captured(1).split(u' ', Qt::SkipEmptyParts)) {
            word.remove(u',');
            const qsizetype colon = word.indexOf(u':');
            switches.insert(colon < 0 ? word : word.left(colon + 1));
        }
    return switches;
}

// The switch as a word of its own in a text ("/s" not inside "/sr:").
inline QRegularExpression NamedSwitch(const QString& option)
{
    return QRegularExpression(QStringLiteral("(?<![\\w/:-])") + QRegularExpression::escape(option)
                              + QStringLiteral("(?![a-z])"));
}

}  // namespace sw::test
