// Which font replacements of the office are worth a note in the log.
#include "base/FontReplacement.h"

#include <gtest/gtest.h>

using namespace sw;

namespace {

QStringList Judge(const std::vector<FontMappingUse>& uses)
{
    return OtherMetricReplacements(uses);
}

}  // namespace

// What the office reports for a real deck and a Japanese one: only the
// families of other metrics remain, once each, by family name.
TEST(FontReplacementTest, KeepsOnlyFamiliesOfOtherMetrics)
{
    const std::vector<FontMappingUse> uses = {
        {"Verdana", {"DejaVu Sans/Book"}},
        {"Calibri", {"Carlito/Bold"}},
        {"Cambria/Italic", {"Caladea/Regular"}},
        {"Verdana/Bold", {"DejaVu Sans/Bold"}},
        {"Garamond", {"DejaVu Serif/Book"}},
        {"Segoe UI;Tahoma;DejaVu Sans", {"DejaVu Sans/Book"}},
        {"StarSymbol", {"OpenSymbol"}},
        {"Wingdings", {"OpenSymbol"}},
        {"Times New Roman", {"Liberation Serif", "WenQuanYi Zen Hei"}},
        {"DejaVu Sans", {"DejaVu Sans/Book"}},
        {"arial black", {"DejaVu Sans/Oblique"}},
        {"Tahoma", {}},
    };
    EXPECT_EQ(Judge(uses), QStringList({"arial black -> DejaVu Sans", "Garamond -> DejaVu Serif",
                                        "Verdana -> DejaVu Sans"}));
}

// Every known metric-compatible pair passes without a note, whatever the
// case or style; the same originals with another family do not.
TEST(FontReplacementTest, KnownCompatiblePairsNeedNoNote)
{
    const std::vector<std::pair<QString, QString>> pairs = {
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
    for (const auto& [original, compatible] : pairs) {
        EXPECT_TRUE(Judge({{original + "/Bold", {compatible.toUpper() + "/Bold"}}}).isEmpty())
            << original.toStdString();
        EXPECT_EQ(Judge({{original, {"DejaVu Sans/Book"}}}),
                  QStringList({original + " -> DejaVu Sans"}))
            << original.toStdString();
    }
    EXPECT_EQ(MetricCompatibleFamily("Verdana"), QString());
}
