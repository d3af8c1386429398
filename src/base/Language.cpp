#include "base/Language.h"

#include <libintl.h>

namespace sw {

QString Tr(const char* english)
{
    return QString::fromUtf8(dgettext("slidewright", english));
}

QString FillPlaceholders(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size() + 64);
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const QChar kind = text.at(i + 1);
            if (kind == u's' || kind == u'd') {
                out += next < args.size() ? args.at(next) : QString();
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString TrFormat(const char* english, const QStringList& args)
{
    return FillPlaceholders(Tr(english), args);
}

}  // namespace sw
