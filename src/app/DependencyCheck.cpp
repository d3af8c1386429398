/*
 * Checks what conversions need. The office and Ghostscript are each run with --version, and the
 * data and temporary folders get a probe file or folder made in them. The spool folder goes
 * through the PostScript printer setup, and fc-match is asked which family each common
 * presentation font resolves to. Every check yields a DependencyItem: JudgeFont turns a fontconfig
 * answer into one, DependencyReport lays the items out as text and MissingDependencyCount counts
 * those that stop conversions. Probe files and folders, the office's private profile among them,
 * are deleted by their Qt owners when each check returns.
 */
#include "app/DependencyCheck.h"

#include "base/DataDirs.h"
#include "base/FontReplacement.h"
#include "base/Language.h"
#include "engine/OfficeProgram.h"
#include "base/ProcessRunner.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/SpoolPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

namespace sw {

namespace {

using State = DependencyItem::State;

// Time limit for every program the checks start: the office, Ghostscript and fc-match alike.
constexpr int kProgramTimeLimitMs = 60000;

// The fonts most presentations are set in and the Debian package that brings
// the family the office draws them with (metric-compatible where one exists).
struct CommonFont {
    const char* requested;
    const char* language;  // fontconfig language of a CJK family
    const char* package;
};

// CheckDependencies makes one font item per entry, in this order, and JudgeFont takes its install
// advice from the entry's package. An empty language marks a family judged by metrics only; a
// non-empty one marks a CJK family judged by glyph coverage.
constexpr CommonFont kCommonFonts[] = {
    {"Calibri", "", "fonts-crosextra-carlito"},
    {"Cambria", "", "fonts-crosextra-caladea"},
    {"Arial", "", "fonts-liberation2"},
    {"Times New Roman", "", "fonts-liberation2"},
    {"Courier New", "", "fonts-liberation2"},
    {"MS PGothic", "ja", "fonts-wqy-zenhei"},
    {"SimSun", "zh-cn", "fonts-wqy-zenhei"},
};

// The search ignores case and the first entry wins. A name not in the table gives null, which
// JudgeFont turns into an empty package name.
const CommonFont* FindCommonFont(const QString& requested)
{
    for (const CommonFont& font : kCommonFonts)
        if (requested.compare(QLatin1String(font.requested), Qt::CaseInsensitive) == 0)
            return &font;
    return nullptr;
}

// "ja" and any code starting with "zh" ("zh-cn", "zh-tw") get a readable name; any other code is
// shown as it stands.
QString LanguageName(const QString& language)
{
    if (language == QLatin1String("ja"))
        return Tr("Japanese");
    if (language.startsWith(QLatin1String("zh")))
        return Tr("Chinese");
    return language;
}

// Gives "font X", or with language "ja" gives "font X (Japanese)".
QString FontItemName(const QString& requested, const QString& language)
{
    QString name = Tr("font ") + requested;
    if (!language.isEmpty())
        name += QStringLiteral(" (") + LanguageName(language) + u')';
    return name;
}

// The first line that holds a version number ("LibreOffice 7.4.7.2 ...", "10.00.0").
QString VersionLine(const QString& output)
{
    static const QRegularExpression version(QStringLiteral("\\d+\\.\\d+"));
    for (const QString& line : output.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (line.contains(version))
            return line.trimmed();
    return {};
}

// Reasons are tried in order: the start error when the program never started, then a timeout, else
// the exit status with the trimmed output, e.g. "exit status 1: ...".
QString RunFailure(const ProcessResult& run)
{
    if (!run.started)
        return run.startError;
    if (run.timedOut)
        return Tr("it did not end in time");
    return TrFormat("exit status %d: %s", {QString::number(run.exitCode), run.output.trimmed()});
}

// Runs the program with --version: the item names it and its version, or
// says it is missing and why. True when it ran.
bool ReadVersion(DependencyItem& item, const QString& program, QStringList arguments,
                 const ProcessOptions& options)
{
    // "--version" goes after any arguments the caller passed, such as the office's profile switch.
    arguments.append(QStringLiteral("--version"));
    const ProcessResult run = RunConsoleCapture(program, arguments, options);
    const QString version = VersionLine(run.output);
    // A zero exit without a version line still counts as missing. On success the state the caller
    // set is left as it is and only the detail is written.
    if (run.exitCode != 0 || version.isEmpty()) {
        item.state = State::Missing;
        item.detail = TrFormat("%s does not run: %s", {program, RunFailure(run)});
        return false;
    }
    item.detail = program + QStringLiteral(", ") + version;
    return true;
}

// Asks for the version without starting the UNO side; HOME, the temporary
// folder and the profile are private and removed again.
DependencyItem CheckOffice()
{
    // The item starts Ok; each failing step overwrites state and detail and returns at once.
    DependencyItem item{Tr("office"), State::Ok, {}};
    const QString program = FindOfficeBinary(DefaultOfficeCandidates());
    if (program.isEmpty()) {
        item.state = State::Missing;
        item.detail = Tr("not found (soffice on the search path, /usr/lib/libreoffice/program, "
                         "/opt/libreoffice*); install the Debian package libreoffice-impress-nogui");
        return item;
    }
    // The folder, and the office profile made inside it, is deleted when home goes out of scope on
    // return.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/slidewright-check-XXXXXX"));
    if (!home.isValid()) {
        item.state = State::Missing;
        item.detail = TrFormat("%s can not run without a private folder in %s: %s",
                               {program, QDir::tempPath(), home.errorString()});
        return item;
    }
    ProcessOptions options;
    options.timeLimitMs = kProgramTimeLimitMs;
    // The system environment is kept apart from HOME and TMPDIR, which point into the private
    // folder so the office writes its files there.
    options.environment = QProcessEnvironment::systemEnvironment();
    options.environment.insert(QStringLiteral("HOME"), home.path());
    options.environment.insert(QStringLiteral("TMPDIR"), home.path());
    // The profile is passed as a file URL made from the local path.
    const QString profile = QUrl::fromLocalFile(home.filePath(QStringLiteral("profile"))).toString();
    // The result is not needed: on failure ReadVersion has already written the missing state and
    // the reason into item.
    ReadVersion(item, program, {QStringLiteral("-env:UserInstallation=") + profile}, options);
    return item;
}

DependencyItem CheckGhostscript(const QString& configuredPath)
{
    DependencyItem item{QStringLiteral("Ghostscript"), State::Ok, {}};
    // An empty result means no usable program was found at all. The detail names the configured
    // path only when one was set.
    const QString program = LocateGhostscriptConsole(configuredPath);
    if (program.isEmpty()) {
        item.state = State::Missing;
        item.detail = configuredPath.trimmed().isEmpty()
                          ? Tr("gs is not on the search path; install the Debian package ghostscript")
                          : TrFormat("\"Ghostscript Path\" %s is no program and gs is not on the search "
                                     "path; install the Debian package ghostscript",
                                     {configuredPath});
        return item;
    }
    ProcessOptions options;
    options.timeLimitMs = kProgramTimeLimitMs;
    // A version failure leaves the item Missing with ReadVersion's reason, so the configured-path
    // warning below is never added to it.
    if (!ReadVersion(item, program, {}, options))
        return item;
    // The locator passes over a configured path that is no program.
    const QString configured = configuredPath.trimmed();
    const QFileInfo configuredInfo(configured);
    // A set path that is not an executable file did not stop a program being found elsewhere. So
    // this is only a warning, appended after the version detail.
    if (!configured.isEmpty() && !(configuredInfo.isFile() && configuredInfo.isExecutable())) {
        item.state = State::Warning;
        item.detail += TrFormat(" (\"Ghostscript Path\" %s is no program and is passed over)", {configured});
    }
    return item;
}

// Writable means a file can be made there, not just that the bits say so.
DependencyItem CheckWritableFolder(const QString& name, const QString& folder)
{
    // The probe is created in the folder itself and deleted when it goes out of scope. On success
    // the detail is the folder path.
    QTemporaryFile probe(folder + QStringLiteral("/.slidewright-check-XXXXXX"));
    if (probe.open())
        return {name, State::Ok, folder};
    return {name, State::Missing, TrFormat("%s is not writable: %s", {folder, probe.errorString()})};
}

// Conversions make private folders in the temporary folder.
DependencyItem CheckTemporaryFolder()
{
    const QString folder = QDir::tempPath();
    // The same probe made as a folder, the kind of entry conversions create there.
    QTemporaryDir probe(folder + QStringLiteral("/slidewright-check-XXXXXX"));
    if (probe.isValid())
        return {Tr("temporary folder"), State::Ok, folder};
    return {Tr("temporary folder"), State::Missing,
            TrFormat("%s is not writable: %s", {folder, probe.errorString()})};
}

DependencyItem CheckSpoolFolder()
{
    // An empty reason means the printer and its spool folder are in place; any text is the reason
    // shown.
    const QString reason = EnsurePostScriptPrinter();
    if (!reason.isEmpty())
        return {Tr("spool folder"), State::Missing, reason};
    const QString folder = SpoolFolder();
    // Made just now and still empty: the check leaves nothing behind.
    QDir().rmdir(folder);
    // The detail names the parent, since the folder itself was just removed.
    return {Tr("spool folder"), State::Ok, TrFormat("can be made in %s", {QFileInfo(folder).absolutePath()})};
}

// fontconfig's answer for a family (and language): the family it uses and
// the languages that family covers. Run as an argument list; the names are ours.
FontMatch MatchFont(const QString& fcMatch, const CommonFont& font)
{
    // Family and languages stay empty unless fc-match answers; JudgeFont reads an empty family as
    // "not checked".
    FontMatch match{QLatin1String(font.requested), QLatin1String(font.language), {}, {}};
    if (fcMatch.isEmpty())
        return match;
    // For a CJK entry the pattern asks for the language too, e.g. requested "X" with "ja" gives
    // "X:lang=ja".
    QString pattern = match.requested;
    if (!match.language.isEmpty())
        pattern += QStringLiteral(":lang=") + match.language;
    ProcessOptions options;
    options.timeLimitMs = kProgramTimeLimitMs;
    // The format asks for the first family name and the language list on two lines; the
    // backslash-n sequences are handed to fc-match's format parser as they are. Program and
    // arguments go as a list, so no shell sees the pattern.
    const ProcessResult run =
        RunConsoleCapture(fcMatch, {QStringLiteral("-f"), QStringLiteral("%{family[0]}\\n%{lang}\\n"), pattern},
                          options);
    if (run.exitCode != 0)
        return match;
    // Line breaks of either kind split the answer. A missing second line gives an empty language
    // list, and "|" separates the languages.
    const QStringList lines = run.output.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    match.family = lines.value(0).trimmed();
    match.languages = lines.value(1).split(u'|', Qt::SkipEmptyParts);
    return match;
}

QString StateLabel(State state)
{
    switch (state) {
    case State::Ok:
        return Tr("ok");
    case State::Substitute:
        return Tr("substitute");
    case State::Warning:
        return Tr("warning");
    case State::Missing:
        return Tr("MISSING");
    }
    // Reached only for a value outside the enum; the label is then empty.
    return {};
}

}  // namespace

// Cases are tried in order. No family means fc-match could not be asked (a warning). An exact
// family match or the known metric-compatible family, case ignored, is Ok. A CJK family covering
// the language is Substitute, and anything else is a warning naming the family used and the
// package to install.
DependencyItem JudgeFont(const FontMatch& match)
{
    DependencyItem item{FontItemName(match.requested, match.language), State::Ok, {}};
    const CommonFont* known = FindCommonFont(match.requested);
    const QString package = known ? QLatin1String(known->package) : QString();
    if (match.family.isEmpty()) {
        item.state = State::Warning;
        item.detail = Tr("not checked: fontconfig's fc-match is not installed");
        return item;
    }
    if (match.family.compare(match.requested, Qt::CaseInsensitive) == 0) {
        item.detail = match.family + Tr(" (installed)");
        return item;
    }
    const QString compatible = MetricCompatibleFamily(match.requested);
    if (!compatible.isEmpty() && match.family.compare(compatible, Qt::CaseInsensitive) == 0) {
        item.detail = match.family + Tr(" (metric-compatible)");
        return item;
    }
    // Only entries with a language can reach Substitute; a family that merely differs falls
    // through to the warning.
    if (!match.language.isEmpty() && match.languages.contains(match.language)) {
        item.state = State::Substitute;
        item.detail = TrFormat("%s (has %s glyphs, other metrics: lines may break differently)",
                               {match.family, LanguageName(match.language)});
        return item;
    }
    item.state = State::Warning;
    item.detail = match.language.isEmpty()
                      ? TrFormat("%s (other metrics: text may wrap differently or be cut off); install "
                                 "the Debian package %s",
                                 {match.family, package})
                      : TrFormat("%s (no %s glyphs); install the Debian package %s",
                                 {match.family, LanguageName(match.language), package});
    return item;
}

std::vector<DependencyItem> CheckDependencies(const QString& configuredGhostscriptPath)
{
    // Items come in a fixed order: office, Ghostscript, data, temporary and spool folders, then
    // one per font table entry.
    std::vector<DependencyItem> items;
    items.push_back(CheckOffice());
    items.push_back(CheckGhostscript(configuredGhostscriptPath));
    items.push_back(CheckWritableFolder(Tr("data folder"), DataDir()));
    items.push_back(CheckTemporaryFolder());
    items.push_back(CheckSpoolFolder());
    // The office asks fontconfig through its library, whatever the search path.
    QString fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
    // When fc-match is not on the search path, /usr/bin is tried. If it is still not found,
    // MatchFont gets an empty program and every font item says "not checked".
    if (fcMatch.isEmpty())
        fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"), {QStringLiteral("/usr/bin")});
    for (const CommonFont& font : kCommonFonts)
        items.push_back(JudgeFont(MatchFont(fcMatch, font)));
    return items;
}

QString DependencyReport(const std::vector<DependencyItem>& items)
{
    // The name column is the longest name plus two, so with names of 6 and 16 characters every
    // name is padded to 18; labels are padded to 12. leftJustified pads and never cuts.
    qsizetype nameWidth = 0;
    for (const DependencyItem& item : items)
        nameWidth = std::max(nameWidth, item.name.size());
    QString report;
    for (const DependencyItem& item : items)
        report += item.name.leftJustified(nameWidth + 2) + StateLabel(item.state).leftJustified(12)
                  + item.detail + u'\n';
    // A missing item outranks warnings in the closing line; Substitute items count as neither.
    const int missing = MissingDependencyCount(items);
    const auto warnings = std::count_if(items.begin(), items.end(), [](const DependencyItem& item) {
        return item.state == State::Warning;
    });
    if (missing > 0)
        report += TrFormat("Error, %d of the things a conversion needs are missing!", {QString::number(missing)});
    else if (warnings > 0)
        report += TrFormat("Conversions can run; warnings above: %d.", {QString::number(warnings)});
    else
        report += Tr("Everything a conversion needs is usable.");
    return report + u'\n';
}

int MissingDependencyCount(const std::vector<DependencyItem>& items)
{
    // Substitute and Warning items are not counted, only Missing ones.
    return int(std::count_if(items.begin(), items.end(),
                             [](const DependencyItem& item) { return item.state == State::Missing; }));
}

}  // namespace sw
