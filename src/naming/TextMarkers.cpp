#include "base/Language.h"
#include "naming/DestinationRule.h"

namespace sw {

QString CopyBetween(const QString& text, const QString& startMarker, const QString& stopMarker,
                    bool strict)
{
    QString rest = text;
    const qsizetype start = startMarker.isEmpty() ? -1 : text.indexOf(startMarker);
    if (start >= 0)
        rest = text.mid(start + startMarker.size());
    else if (strict)
        return {};

    const qsizetype stop = stopMarker.isEmpty() ? -1 : rest.indexOf(stopMarker);
    if (stop >= 0)
        return rest.left(stop);
    return strict ? QString() : rest;
}

// The markers are stored in list rows and watch entries and read back: they
// stay English there, whatever the interface language.
QString SameFilePathText()
{
    return QString::fromUtf8(TrNoop("Same File Path"));
}

QString SameFileTreeMarker()
{
    return QString::fromUtf8(TrNoop("[With Same File Tree]"));
}

QString SpecifiedFileMarker()
{
    return QString::fromUtf8(TrNoop("[Specified File]"));
}

}  // namespace sw
