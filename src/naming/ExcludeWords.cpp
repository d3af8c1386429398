#include "naming/ExcludeWords.h"

#include "naming/WildcardMask.h"

#include <QRegularExpression>

namespace sw {

namespace {

// A plain word matches anywhere: it gets a leading star, and a trailing one
// unless its last star already ends it.
QString AnchorFreeMask(const QString& word)
{
    QString mask = word;
    if (!mask.startsWith(u'*'))
        mask.prepend(u'*');
    if (mask.lastIndexOf(u'*') != mask.size() - 1)
        mask.append(u'*');
    return mask;
}

}  // namespace

bool MatchExcludeWords(const QString& path, const QString& words)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString text = words.toLower();
    text.replace(u';', u'\n');
    const QString lowerPath = path.toLower();
    for (const QString& word : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const WildcardMask mask(AnchorFreeMask(word), WildcardMask::Syntax::WithSets);
        if (mask.Matches(lowerPath))
            return true;
    }
    return false;
}

}  // namespace sw
