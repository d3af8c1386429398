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

QString SameFilePathText()
{
    return Tr("Same File Path");
}

QString SameFileTreeMarker()
{
    return Tr("[With Same File Tree]");
}

QString SpecifiedFileMarker()
{
    return Tr("[Specified File]");
}

}  // namespace sw
