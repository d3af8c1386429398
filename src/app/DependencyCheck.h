#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace sw {

// One thing a conversion depends on and what was found for it.
struct DependencyItem {
    enum class State {
        Ok,
        Substitute,  // usable, but not the same metrics (CJK families)
        Warning,     // conversions run, the output may differ
        Missing,     // conversions can not run
    };
    QString name;
    State state = State::Ok;
    QString detail;  // path and version, the family used, or the reason
};

// A presentation font and what fontconfig gives for it: the family used and
// the languages that family covers.
struct FontMatch {
    QString requested;
    QString language;  // fontconfig language for CJK families ("ja"), else empty
    QString family;    // empty when fontconfig could not be asked
    QStringList languages;
};

// Judges a font match: the font itself, a known metric-compatible family, a
// CJK family with glyphs of the language, or a family of other metrics.
DependencyItem JudgeFont(const FontMatch& match);

// Checks the office, Ghostscript (configuredGhostscriptPath as in set.ini),
// the data, temporary and spool folders and the common presentation fonts.
std::vector<DependencyItem> CheckDependencies(const QString& configuredGhostscriptPath);

// One line per item, then a closing line.
QString DependencyReport(const std::vector<DependencyItem>& items);

// The number of items whose state is Missing.
int MissingDependencyCount(const std::vector<DependencyItem>& items);

}  // namespace sw
