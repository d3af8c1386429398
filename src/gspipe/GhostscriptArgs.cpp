#include "gspipe/GhostscriptArgs.h"

namespace sw {

QStringList SplitOptionWords(const QString& text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < text.size()
                && (text.at(i + 1) == u'"' || text.at(i + 1) == u'\\')) {
                word += text.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

QString QuoteOptionWord(const QString& word)
{
    const bool plain = !word.isEmpty() && !word.contains(u' ') && !word.contains(u'\t')
                       && !word.contains(u'"');
    if (plain)
        return word;
    QString out = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString EscapeOutputPercent(const QString& path)
{
    QString out = path;
    return out.replace(u'%', QStringLiteral("%%"));
}

QString ApplyFileNameFormat(const QString& fileName, const QString& tail)
{
    if (tail.isEmpty())
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot < 0 ? fileName : fileName.left(dot)) + tail;
}

bool IsSecretOptionWord(const QString& word)
{
    return word.startsWith(QLatin1String("-sUserPassword="))
           || word.startsWith(QLatin1String("-sOwnerPassword="));
}

bool ArgumentFileLine(const QString& word, QString& line)
{
    if (word.contains(u'\n') || word.contains(u'\r') || word.contains(QChar(0)))
        return false;
    // Ghostscript's reader: \" is a literal quote, any other backslash is
    // literal, a quote at the start opens a blank-protecting group that only
    // a quote followed by white space closes, "#" at a line start is a comment.
    const bool blanks = word.contains(u' ') || word.contains(u'\t') || word.contains(u'\v')
                        || word.contains(u'\f');
    QString body = word;
    body.replace(u'"', QStringLiteral("\\\""));
    if (blanks || word.startsWith(u'#')) {
        if (word.endsWith(u'\\'))
            return false;  // would read as an escaped closing quote
        line = u'"' + body + QStringLiteral("\"\n");
    } else {
        // The blank keeps a trailing backslash from joining the next line.
        line = body + QStringLiteral(" \n");
    }
    return true;
}

}  // namespace sw
