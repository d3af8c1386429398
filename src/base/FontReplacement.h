#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace sw {

// The freely available family drawn with the same metrics as a common
// proprietary one ("Calibri" -> "Carlito"); empty when none is known.
QString MetricCompatibleFamily(const QString& family);

// What the office drew for one requested font: "Family" or "Family/Style"
// names, the first used font being the replacement and any further ones
// glyph fallbacks.
struct FontMappingUse {
    QString original;
    QStringList usedFonts;
};

// "Original -> Used" for each font of the document that was replaced by a
// family of other metrics (text may wrap differently), once per original
// family, sorted. Metric-compatible replacements, user-interface font lists
// and the office's symbol font are left out.
QStringList OtherMetricReplacements(const std::vector<FontMappingUse>& uses);

}  // namespace sw
