#include "base/FontReplacement.h"

#include <algorithm>

namespace sw {

namespace {

struct CompatiblePair {
    const char* family;
    const char* compatible;
};

constexpr CompatiblePair kCompatiblePairs[] = {
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

// The office names fonts "Family/Style"; only the family decides metrics.
QString FamilyOf(const QString& font)
{
    return font.section(u'/', 0, 0).trimmed();
}

bool SameFamily(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsSymbolFont(const QString& family)
{
    return SameFamily(family, QStringLiteral("StarSymbol"))
           || SameFamily(family, QStringLiteral("OpenSymbol"));
}

}  // namespace

QString MetricCompatibleFamily(const QString& family)
{
    for (const CompatiblePair& pair : kCompatiblePairs)
        if (SameFamily(family, QLatin1String(pair.family)))
            return QLatin1String(pair.compatible);
    return {};
}

QStringList OtherMetricReplacements(const std::vector<FontMappingUse>& uses)
{
    QStringList originals;
    QStringList lines;
    for (const FontMappingUse& use : uses) {
        const QString original = FamilyOf(use.original);
        // A ";" list is the office's own user-interface font choice.
        if (original.isEmpty() || original.contains(u';') || use.usedFonts.isEmpty())
            continue;
        // Further used fonts only filled in glyphs the first one lacks.
        const QString used = FamilyOf(use.usedFonts.first());
        // Bullets and symbols drawn from the office's own symbol font do not
        // change how text wraps.
        if (used.isEmpty() || SameFamily(original, used) || IsSymbolFont(original)
            || IsSymbolFont(used) || SameFamily(MetricCompatibleFamily(original), used))
            continue;
        if (originals.contains(original, Qt::CaseInsensitive))
            continue;
        originals.append(original);
        lines.append(original + QStringLiteral(" -> ") + used);
    }
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

}  // namespace sw
