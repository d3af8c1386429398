// The program as a user installs it: `cmake --install` into a private prefix,
// and the Debian package that cpack writes from the same rules.
#include "app/CommandLine.h"
#include "UsageSwitches.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// Paths fixed by the build: the built program and the test corpus folder, from which the other
// build and source paths below are derived.
const QString kBinary = QStringLiteral(SLIDEWRIGHT_BINARY);
const QString kCorpus = QStringLiteral(SLIDEWRIGHT_CORPUS_DIR);
// Base name of the installed desktop entry and metainfo files.
const QString kAppId = QStringLiteral("example.slidewright.Slidewright");

// The folder of the built program, used as the build folder for `cmake --install` and as the place
// of CPackConfig.cmake.
QString BuildDir()
{
    return QFileInfo(kBinary).absolutePath();
}

// The corpus folder's parent, from which doc/slidewright.1 is read.
QString SourceRoot()
{
    return QFileInfo(kCorpus).absolutePath();
}

// Result of one process run; exitCode stays -1 when the process did not start, did not finish in
// time or crashed.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program's path on the search path; a missing tool fails the test with
// the package that brings it.
QString Tool(const char* name, const char* package)
{
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    // ADD_FAILURE marks the test failed but lets it go on; the empty path is returned so the
    // caller can stop with its own assertion.
    if (path.isEmpty())
        ADD_FAILURE() << name << " is missing: install the Debian package " << package
                      << " (scripts/setup.sh lists it)";
    return path;
}

ToolRun Exec(const QString& program, const QStringList& args, const QProcessEnvironment& env = {},
         const QString& workDir = {})
{
    QProcess p;
    // An empty environment, the default, leaves the child with this process's environment.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    // Ten minutes at most; a program that does not start or finish gives -1 and the reason in err,
    // with its output dropped.
    if (!p.waitForStarted() || !p.waitForFinished(600000))
        return {-1, {}, QStringLiteral("%1 did not run: %2").arg(program, p.errorString())};
    // A crash also gives -1, so only a normal exit reports its own code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString ReadText(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so later contains checks fail and print the empty
    // text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A bare environment: nothing of the build tree or of the user's session.
QProcessEnvironment UserEnvironment(const QString& home)
{
    // Starts from an empty environment rather than the system one: PATH holds only system folders,
    // so nothing from the build tree is found, and home, data folder, runtime folder and temporary
    // files all sit in the given folder.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("SLIDEWRIGHT_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("TMPDIR"), home);
    return env;
}

// Every file of the installed layout, relative to the prefix.
const QStringList kInstalledFiles = {
    QStringLiteral("bin/slidewright"),
    QStringLiteral("share/slidewright/help.htm"),
    QStringLiteral("share/slidewright/License.txt"),
    QStringLiteral("share/slidewright/watermark.ps"),
    QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
    QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
    QStringLiteral("share/icons/hicolor/scalable/apps/slidewright.svg"),
    QStringLiteral("share/man/man1/slidewright.1.gz"),
    QStringLiteral("share/bash-completion/completions/slidewright"),
    QStringLiteral("share/doc/slidewright/copyright"),
    QStringLiteral("lib/systemd/user/slidewright-watch.service"),
    QStringLiteral("lib/systemd/user/slidewright-worker.service"),
};

class InstallTest : public ::testing::Test {
protected:
    // Runs once for all tests of the suite: one install into a fresh temporary prefix that every
    // test then reads.
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        const QString cmake = Tool("cmake", "cmake");
        // A missing cmake has already been reported by Tool; the install is then not attempted.
        if (cmake.isEmpty())
            return;
        const ToolRun install = Exec(cmake, {QStringLiteral("--install"), BuildDir(), QStringLiteral("--prefix"),
                                         s_prefix->path()});
        // The installer's output is kept so that each test can show why the install failed.
        if (install.exitCode != 0)
            s_installError = install.out + install.err;
    }

    // Deletes the prefix and everything installed into it after the last test.
    static void TearDownTestSuite() { s_prefix.reset(); }

    // Every test fails at once with the installer's output when the install failed.
    void SetUp() override { ASSERT_TRUE(s_installError.isEmpty()) << s_installError.toStdString(); }

    static QString Prefix() { return s_prefix->path(); }
    // Joins a relative path from kInstalledFiles, such as "bin/slidewright", onto the prefix.
    static QString Installed(const QString& relative) { return Prefix() + u'/' + relative; }

    static std::unique_ptr<QTemporaryDir> s_prefix;
    static QString s_installError;
};

// Static members, defined once for the suite; s_prefix stays null until SetUpTestSuite runs.
std::unique_ptr<QTemporaryDir> InstallTest::s_prefix;
QString InstallTest::s_installError;

TEST_F(InstallTest, LaysOutEveryFileAndPointsTheUnitAtTheInstalledProgram)
{
    // Each listed path must be a regular file, not a folder or missing.
    for (const QString& file : kInstalledFiles)
        EXPECT_TRUE(QFileInfo(Installed(file)).isFile()) << file.toStdString() << " is not installed";
    EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("bin/slidewright"))).isExecutable());

    const QString unit = ReadText(Installed(QStringLiteral("lib/systemd/user/slidewright-watch.service")));
    EXPECT_TRUE(unit.contains(QStringLiteral("\nExecStart=") + Installed(QStringLiteral("bin/slidewright"))
                              + QStringLiteral(" --watch\n")))
        << unit.toStdString();
    EXPECT_TRUE(unit.contains(QStringLiteral("file://") + Installed(QStringLiteral("share/slidewright/help.htm"))))
        << unit.toStdString();
    const QString worker = ReadText(Installed(QStringLiteral("lib/systemd/user/slidewright-worker.service")));
    // The worker unit keeps ${SLIDEWRIGHT_QUEUE} as written, for systemd to expand when the unit
    // starts.
    EXPECT_TRUE(worker.contains(QStringLiteral("\nExecStart=") + Installed(QStringLiteral("bin/slidewright"))
                                + QStringLiteral(" --worker ${SLIDEWRIGHT_QUEUE}\n")))
        << worker.toStdString();

    // The opened files go to the window's list; a bare file argument would
    // start a command-line conversion instead.
    const QString desktop = ReadText(Installed(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop")));
    // --add as the first argument is the start that the windowed-start rules treat as opening the
    // windows.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=slidewright --add %F\n"))) << desktop.toStdString();
}

// ToolRun once from the prefix in a bare environment: it starts without the
// build tree, and a Ghostscript copy in the installed resource folder is the
// one it uses, so the folder is found from bin/.
TEST_F(InstallTest, InstalledProgramFindsItsResourcesAndConverts)
{
    const QString program = Installed(QStringLiteral("bin/slidewright"));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = UserEnvironment(home.path());

    // Starting with --version in the bare environment must succeed before any conversion is tried.
    const ToolRun version = Exec(program, {QStringLiteral("--version")}, env);
    ASSERT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Slidewright 0."))) << version.out.toStdString();

    // A shell wrapper at the resource folder's Ghostscript place touches "<its own path>.used" and
    // then runs the system gs with the same arguments, so the marker file shows the program picked
    // this copy.
    const QString gs = Installed(QStringLiteral("share/slidewright/gs/bin/gs"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(gs).absolutePath()));
    {
        // The file is closed at the end of this block, before its permissions change and before
        // the program may run it.
        QFile wrapper(gs);
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\ntouch \"$0.used\"\nexec gs \"$@\"\n");
    }
    // Owner execute permission lets the program start the wrapper.
    ASSERT_TRUE(QFile::setPermissions(gs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString in = home.path() + QStringLiteral("/in");
    const QString out = home.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(in));
    // One PostScript and one PowerPoint file from the corpus, so both masks below select a file.
    for (const char* name : {"colorcir.ps", "minimal.pptx"})
        ASSERT_TRUE(QFile::copy(kCorpus + u'/' + QLatin1String(name), in + u'/' + QLatin1String(name))) << name;

    // One source with two masks, "*.ps;*.pptx", format -1 (index 0 by the /f: rule) and /d: naming
    // the output folder.
    const ToolRun run = Exec(program, {in + QStringLiteral("/*.ps;*.pptx"), QStringLiteral("/f:-1"),
                                   QStringLiteral("/d:") + out},
                         env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Each output keeps its source's base name with .pdf, and its first five bytes must be the PDF
    // header "%PDF-".
    for (const char* name : {"colorcir.pdf", "minimal.pdf"}) {
        QFile pdf(out + u'/' + QLatin1String(name));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << name << " was not written";
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << name;
    }
    EXPECT_TRUE(QFileInfo::exists(gs + QStringLiteral(".used")))
        << "the Ghostscript copy of the installed resource folder was not used";
}

// The word before the cursor, what completing it offers. Bash replaces only
// the part after the last ':' or '=', so that is what must come back.
TEST_F(InstallTest, BashCompletionOffersSwitchesFormatsAndSettings)
{
    const QString bash = Tool("bash", "bash");
    ASSERT_FALSE(bash.isEmpty());
    QTemporaryDir work;
    // A "talks" folder in the working directory for the two path-completion cases.
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("talks")));

    struct Case {
        const char* line;
        QStringList includes;
        QStringList excludes;
    };
    // Each line ends at the cursor; after "/f:" or "=" the offers are bare values, so "/f:-1" and
    // "pdf.pdfa=2b" must not appear, and "/F:" completes like "/f:".
    const Case cases[] = {
        {"slidewright /f:", {"-1", "-6", "-12"}, {"/f:-1"}},
        {"slidewright /f:-1", {"-1", "-15", "-18"}, {"-6"}},
        {"slidewright /F:-1", {"-1", "-17"}, {"-6"}},
        {"slidewright --li", {"--list-settings", "--list-watches"}, {"--watch"}},
        {"slidewright x --set png.res", {"png.resolution="}, {"png.color="}},
        {"slidewright x --set pdf.pdfa=", {"off", "1b", "2b", "3b"}, {"pdf.pdfa=2b"}},
        {"slidewright x --set=watermark.t", {"watermark.text="}, {"--set=watermark.text="}},
        {"slidewright x --set=pdf.security=o", {"on", "off"}, {}},
        {"slidewright /d:ta", {"talks/"}, {"/d:talks/"}},
        {"slidewright ta", {"talks"}, {}},
    };
    // The script sources the completion file ($1), takes the line ($2) with the cursor at its end,
    // splits it on blanks only, so "/f:-1" stays one word, puts the installed program ($3) in word
    // 0, makes the last word current, calls _slidewright and prints each offer on its own line.
    const QString script = QStringLiteral(
        "source \"$1\"; COMP_LINE=\"$2\"; COMP_POINT=${#2}; read -ra COMP_WORDS <<<\"$2\";"
        "COMP_WORDS[0]=\"$3\"; COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); COMPREPLY=();"
        "_slidewright; printf '%s\\n' \"${COMPREPLY[@]}\"");
    for (const Case& c : cases) {
        // "bash" becomes $0, and the script runs in the folder that holds "talks".
        const ToolRun run = Exec(bash,
                             {QStringLiteral("-c"), script, QStringLiteral("bash"),
                              Installed(QStringLiteral("share/bash-completion/completions/slidewright")),
                              QLatin1String(c.line), Installed(QStringLiteral("bin/slidewright"))},
                             {}, work.path());
        ASSERT_EQ(run.exitCode, 0) << c.line << ": " << run.err.toStdString();
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList offered = run.out.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& want : c.includes)
            EXPECT_TRUE(offered.contains(want)) << c.line << " does not offer " << want.toStdString() << ": "
                                                << offered.join(u' ').toStdString();
        for (const QString& unwanted : c.excludes)
            EXPECT_FALSE(offered.contains(unwanted)) << c.line << " offers " << unwanted.toStdString();
    }
}

// Every switch of the usage text is in the man page, and groff reads the
// page without a warning.
TEST(ManPage, NamesEverySwitchAndFormatsCleanly)
{
    const QString page = SourceRoot() + QStringLiteral("/doc/slidewright.1");
    QString man = ReadText(page);
    ASSERT_FALSE(man.isEmpty()) << page.toStdString();
    // groff escapes are removed so that switches read as plain text; for example "\fB\-\-watch\fR"
    // becomes "--watch".
    man.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    man.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));

    const QSet<QString> switches = sw::test::UsageSwitches();
    // A lower bound on the switch count, so a usage text read as almost no switches cannot let the
    // loop below pass trivially.
    ASSERT_GE(switches.size(), 20) << sw::UsageText().toStdString();
    for (const QString& option : switches)
        EXPECT_TRUE(man.contains(sw::test::NamedSwitch(option))) << option.toStdString() << " is not in the man page";
    // These section headings must be present exactly as written.
    for (const char* section : {".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES", ".SH HOT FOLDERS"})
        EXPECT_TRUE(man.contains(QLatin1String(section))) << section;

    const QString groff = Tool("groff", "groff-base");
    ASSERT_FALSE(groff.isEmpty());
    // groff reads the page with the man macros and tbl, every warning on (-ww) and output
    // discarded (-z); any text on stderr fails the test.
    const ToolRun lint = Exec(groff, {QStringLiteral("-man"), QStringLiteral("-t"), QStringLiteral("-ww"),
                                  QStringLiteral("-z"), QStringLiteral("-Tutf8"), page});
    EXPECT_EQ(lint.exitCode, 0);
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();
}

// "a (>= 1), b | c": every group has an installed member new enough.
QString UnmetDependencies(const QString& depends)
{
    QStringList unmet;
    // Matches one alternative: the package name, an optional ":arch" qualifier that is skipped,
    // and an optional operator and version in parentheses, such as "libfoo (>= 1.2)".
    static const QRegularExpression item(QStringLiteral("^\\s*([a-z0-9.+-]+)(?::\\w+)?\\s*(?:\\(([<>=]+)\\s*([^)]+)\\))?\\s*$"));
    // Every comma group must be met; inside a group, one installed and new-enough '|' alternative
    // is enough.
    for (const QString& group : depends.split(u',', Qt::SkipEmptyParts)) {
        bool met = false;
        for (const QString& alternative : group.split(u'|')) {
            const QRegularExpressionMatch m = item.match(alternative);
            // An alternative the pattern cannot read stops the check and comes back as the result,
            // so it shows in the failure.
            if (!m.hasMatch())
                return QStringLiteral("unreadable dependency: ") + alternative;
            // Asks dpkg for the package's status line and installed version; an unknown package
            // gives a nonzero exit.
            const ToolRun status = Exec(QStringLiteral("dpkg-query"),
                                    {QStringLiteral("-W"), QStringLiteral("-f=${Status}\\n${Version}"), m.captured(1)});
            const QStringList lines = status.out.split(u'\n');
            // Only a status ending in " installed", such as "install ok installed", counts.
            if (status.exitCode != 0 || !lines.first().endsWith(QLatin1String(" installed")))
                continue;
            // With a version bound, dpkg --compare-versions must accept installed version,
            // operator and required version; ">=" is passed as "ge", other operators as written,
            // and a nonzero exit rejects the alternative.
            if (!m.captured(2).isEmpty()
                && Exec(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), lines.value(1),
                                                 m.captured(2) == QLatin1String(">=") ? QStringLiteral("ge") : m.captured(2),
                                                 m.captured(3).trimmed()})
                           .exitCode
                       != 0)
                continue;
            met = true;
        }
        if (!met)
            unmet << group.trimmed();
    }
    // Unmet groups joined by ", "; an empty string means every group is met.
    return unmet.join(QStringLiteral(", "));
}

// cpack writes the package from the install rules; its control data names
// what the program runs and links, its files live below /usr, and the
// desktop entry and the metainfo pass their validators.
TEST(DebianPackage, ControlDataFilesAndValidators)
{
    // Tool reports any missing tool with its package; the assertion below stops the test when any
    // of the four used here is missing.
    const QString cpack = Tool("cpack", "cmake");
    const QString dpkgDeb = Tool("dpkg-deb", "dpkg");
    const QString desktopValidate = Tool("desktop-file-validate", "desktop-file-utils");
    const QString appstream = Tool("appstreamcli", "appstream");
    Tool("dpkg-shlibdeps", "dpkg-dev");
    ASSERT_FALSE(cpack.isEmpty() || dpkgDeb.isEmpty() || desktopValidate.isEmpty() || appstream.isEmpty());

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // cpack builds the DEB from the build folder's config and writes it into the scratch folder.
    const ToolRun pack = Exec(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                  BuildDir() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
                                  scratch.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString() << pack.err.toStdString();
    const QStringList debs = QDir(scratch.path()).entryList({QStringLiteral("slidewright_*.deb")}, QDir::Files);
    // Exactly one matching package, so the one read below is the one just built.
    ASSERT_EQ(debs.size(), 1) << pack.out.toStdString();
    const QString deb = scratch.filePath(debs.first());

    // Reads one control field from the package with dpkg-deb -f, blanks trimmed.
    auto field = [&](const char* name) {
        return Exec(dpkgDeb, {QStringLiteral("-f"), deb, QLatin1String(name)}).out.trimmed();
    };
    EXPECT_EQ(field("Package"), QStringLiteral("slidewright"));
    // The package must target this machine's own Debian architecture.
    EXPECT_EQ(field("Architecture"), Exec(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
    // The program's own version, Debian revision 1.
    const QString version = Exec(kBinary, {QStringLiteral("--version")}).out.section(u' ', 1, 1);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(field("Version"), version + QStringLiteral("-1"));
    EXPECT_TRUE(field("Maintainer").contains(u'@'));
    const QString depends = field("Depends");
    // Each needed name or alternative group must appear in Depends as written.
    for (const char* need : {"ghostscript", "libreoffice-impress-nogui | libreoffice-impress", "libreoffice-writer",
                             "libreoffice-calc", "qt6-qpa-plugins", "fonts-crosextra-carlito", "libqt6core6",
                             "libqt6widgets6", "libuno-sal3", "libuno-cppu3"})
        EXPECT_TRUE(depends.contains(QLatin1String(need))) << need << " is not in Depends: " << depends.toStdString();
    // Names that exist and are satisfied here, where the program runs.
    EXPECT_EQ(UnmetDependencies(depends), QString()) << depends.toStdString();

    const ToolRun listing = Exec(dpkgDeb, {QStringLiteral("-c"), deb});
    ASSERT_EQ(listing.exitCode, 0) << listing.err.toStdString();
    QStringList paths;
    // The last blank-separated field of each dpkg-deb -c line is the path, such as
    // "./usr/bin/slidewright".
    for (const QString& line : listing.out.split(u'\n', Qt::SkipEmptyParts))
        paths << line.section(u' ', -1);
    // Every file of the prefix install must be packaged below ./usr/, and no path may lie outside
    // ./usr/ or inside ./usr/local.
    for (const QString& file : kInstalledFiles)
        EXPECT_TRUE(paths.contains(QStringLiteral("./usr/") + file)) << file.toStdString() << " is not packaged";
    for (const QString& path : paths)
        EXPECT_TRUE(path.startsWith(QLatin1String("./usr/")) && !path.startsWith(QLatin1String("./usr/local")))
            << path.toStdString();

    const QString root = scratch.filePath(QStringLiteral("root"));
    // The package is unpacked so that its files can be run and validated.
    ASSERT_EQ(Exec(dpkgDeb, {QStringLiteral("-x"), deb, root}).exitCode, 0);
    // The stripped program of the package still starts.
    const ToolRun packaged = Exec(root + QStringLiteral("/usr/bin/slidewright"), {QStringLiteral("--version")},
                                  UserEnvironment(scratch.path()));
    // The unpacked program must report the same version as the build.
    EXPECT_EQ(packaged.out.section(u' ', 1, 1), version) << packaged.err.toStdString();
    // In the package the unit's ExecStart names /usr/bin, so the path written into units follows
    // the install prefix.
    EXPECT_TRUE(ReadText(root + QStringLiteral("/usr/lib/systemd/user/slidewright-watch.service"))
                    .contains(QStringLiteral("\nExecStart=/usr/bin/slidewright --watch\n")));

    // desktop-file-validate must exit with 0 and print no error or warning line.
    const ToolRun desktop = Exec(desktopValidate, {root + QStringLiteral("/usr/share/applications/") + kAppId
                                               + QStringLiteral(".desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out.toStdString() << desktop.err.toStdString();
    EXPECT_FALSE(desktop.out.contains(QLatin1String("error:")) || desktop.out.contains(QLatin1String("warning:")))
        << desktop.out.toStdString();
    // appstreamcli validates the metainfo with --no-net, so no network lookups are made.
    const ToolRun metainfo = Exec(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                          root + QStringLiteral("/usr/share/metainfo/") + kAppId
                                              + QStringLiteral(".metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
}

}  // namespace
