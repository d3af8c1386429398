#include "naming/DateTimePattern.h"

#include "naming/PathText.h"

namespace sw {

namespace {

// A source name of dots only would turn a "*" folder level into "." or
// "..", letting an arriving file steer its output out of the destination
// tree; such a level gets underscores instead.
QString SafeFolderLevel(const QString& level)
{
    if (level == u"." || level == u"..")
        return QString(level.size(), u'_');
    return level;
}

}  // namespace

QString ExpandNamePattern(const QString& pattern, const QString& source, const QDateTime& time)
{
    // "\" of stored patterns makes folders like "/"; it is changed before the
    // source name goes in, so a backslash inside that name stays a character.
    QString expanded = FormatDateTime(pattern, time);
    expanded.replace(u'\\', u'/');
    const QString name = BaseNamePart(source);

    QStringList levels = expanded.split(u'/');
    for (qsizetype i = 0; i < levels.size(); ++i) {
        if (!levels[i].contains(u'*'))
            continue;
        levels[i].replace(u'*', name);
        if (i + 1 < levels.size())
            levels[i] = SafeFolderLevel(levels[i]);
    }
    return levels.join(u'/');
}

}  // namespace sw
