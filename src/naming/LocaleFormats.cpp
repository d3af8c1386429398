/*
 * Reads the system locale's short and long date and time formats and rewrites each one into the
 * pattern language. The date and time separators are taken from the first punctuation mark outside
 * quotes in the raw short formats. A format without such a mark falls back to "/" or ":".
 */
#include "naming/LocaleFormats.h"

namespace sw {

namespace {

// The first punctuation mark of a format, or the fallback when it has none
// (the C locale writes "d MMM yyyy").
QString SeparatorOf(const QString& format, const QString& fallback)
{
    // Text between single quotes is literal, so punctuation inside it is skipped. For example, "d
    // 'de' MMMM, yyyy" gives ",".
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

}  // namespace

QString PatternFromQtFormat(const QString& qtFormat)
{
    QString out;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat.at(i);
        // A quoted run is copied with its quotes so the pattern formatter also treats it as
        // literal. An unclosed quote runs to the end of the format.
        if (c == u'\'') {
            const qsizetype close = qtFormat.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? qtFormat.size() : close + 1;
            out += qtFormat.mid(i, end - i);
            i = end - 1;
        } else if (c == u'a' || c == u'A') {
            out += QStringLiteral("ampm");
            // "a", "ap", "A" and "AP" each become one "ampm". The following "p" or "P" is consumed
            // so it is not copied as a letter, e.g. "h:mm AP" gives "h:mm ampm".
            if (i + 1 < qtFormat.size() && qtFormat.at(i + 1).toLower() == u'p')
                ++i;
        } else if (c == u't') {
            while (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == u't')
                ++i;
            // A run of zone letters is dropped together with one blank before it, so "HH:mm:ss t"
            // gives "HH:mm:ss" with no trailing space.
            if (out.endsWith(u' '))
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out;
}

LocaleFormats LocaleFormats::System()
{
    LocaleFormats f;
    f.locale = QLocale::system();
    const QString shortDate = f.locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = f.locale.timeFormat(QLocale::ShortFormat);
    f.shortDate = PatternFromQtFormat(shortDate);
    f.longDate = PatternFromQtFormat(f.locale.dateFormat(QLocale::LongFormat));
    f.shortTime = PatternFromQtFormat(shortTime);
    f.longTime = PatternFromQtFormat(f.locale.timeFormat(QLocale::LongFormat));
    f.dateSeparator = SeparatorOf(shortDate, QStringLiteral("/"));
    f.timeSeparator = SeparatorOf(shortTime, QStringLiteral(":"));
    return f;
}

}  // namespace sw
