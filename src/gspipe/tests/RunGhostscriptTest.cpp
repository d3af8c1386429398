#include "gspipe/FormatCatalogue.h"
#include "gspipe/FormatSettings.h"
#include "gspipe/Ghostscript.h"
#include "TestSupport.h"

#include "base/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

using test::CorpusFile;
using test::FileBytes;
using test::FolderFiles;

// Located once and kept for every later call in this file.
QString Gs()
{
    static const QString path = LocateGhostscriptConsole();
    return path;
}

// Whether the bytes are a file of the kind a catalogue code promises.
bool IsKind(int code, const QByteArray& b)
{
    // A TIFF header in either byte order.
    const auto tiff = [&] { return b.startsWith("II*\0") || b.startsWith(QByteArray("MM\0*", 4)); };
    switch (code) {
    case -1: return b.startsWith("%PDF-");
    case -5:
    case -15: return b.startsWith("%!PS");
    case -16: return b.startsWith("%!PS-Adobe-3.0 EPSF") && b.left(2000).contains("%%BoundingBox:");
    // The PCL XL stream header is looked for within the first 300 bytes.
    case -18: return b.left(300).contains(") HP-PCL XL;");
    case -6: return b.startsWith("\x89PNG\r\n\x1a\n");
    case -7: return b.startsWith("\xFF\xD8\xFF");
    case -8: return b.startsWith("BM");
    // PNM magic P1 to P6 followed by whitespace; code -9 writes through the pbm device.
    case -9: return QRegularExpression("^P[1-6]\\s").match(QString::fromLatin1(b.left(3))).hasMatch();
    case -10: return tiff();
    case -17: return tiff() && b.contains(QByteArray("\x03\x01\x03\x00\x01\x00\x00\x00\x04\x00", 10));
    // PCX files begin with the byte 0x0A.
    case -11: return !b.isEmpty() && b.at(0) == 0x0A;
    case -12: return b.startsWith("8BPS");
    }
    // Codes not listed never count as a match, so checking them fails.
    return false;
}

QString ExpectedName(const QString& extension, bool pages, int page)
{
    // Page files are named deck-01.ext, deck-02.ext and so on; a single file is deck.ext.
    return pages ? QStringLiteral("deck-%1%2").arg(page, 2, 10, QLatin1Char('0')).arg(extension)
                 : QStringLiteral("deck") + extension;
}

void CheckOutputs(const QString& folder, int code, const QString& extension, bool pages, int count)
{
    QStringList expected;
    // Without page files the loop runs once, for deck plus the extension.
    for (int page = 1; page <= (pages ? count : 1); ++page)
        expected.append(ExpectedName(extension, pages, page));
    // The folder must hold exactly these names and nothing else, with no staging leftovers.
    ASSERT_EQ(FolderFiles(folder), expected);
    for (const QString& name : expected)
        EXPECT_TRUE(IsKind(code, FileBytes(folder + u'/' + name))) << name.toStdString();
}

// Every catalogue format with its default settings on a 6-page PDF.
TEST(RunGhostscript, EveryFormatWithDefaultsFromMultiPagePdf)
{
    const GhostscriptSettings settings;
    const FormatCatalogue catalogue = DefaultFormatCatalogue();
    for (const TFormatNode& node : catalogue) {
        const int code = node.CodeText.toInt();
        // Codes with an empty option text are skipped.
        if (settings.FormatOptionText(code).isEmpty())
            continue;  // saved by the office itself
        SCOPED_TRACE(node.EntryText.toStdString());
        // The option block is built with a textdelimit line, the format's ghostscript line and a
        // closing CRLF.
        const QString options = "textdelimit=0\r\n" + settings.FormatOptionText(code) + "\r\n";
        const bool pages = options.contains("filenameformat=");
        QTemporaryDir dir;
        EXPECT_EQ(RunGhostscript(Gs(), CorpusFile("annots.pdf"), dir.filePath("deck" + node.Extension),
                                 options),
                  "");
        // annots.pdf yields six page files for the per-page formats.
        CheckOutputs(dir.path(), code, node.Extension, pages, 6);
    }
}

// EPS input, at low resolution to keep the run short.
TEST(RunGhostscript, EveryFormatFromEps)
{
    GhostscriptSettings settings;
    // All resolutions go to 72. Rebuild is then needed for the option texts to carry the change.
    for (QString* res : {&settings.pngResolution, &settings.tiffResolution, &settings.faxResolution,
                         &settings.jpegResolution, &settings.bmpResolution, &settings.pcxResolution,
                         &settings.pnmResolution, &settings.psdResolution, &settings.pdfResolution})
        *res = "72";
    settings.Rebuild();
    for (const char* input : {"tiger.eps", "golfer.eps"}) {
        for (const TFormatNode& node : DefaultFormatCatalogue()) {
            const int code = node.CodeText.toInt();
            const QString options = settings.FormatOptionText(code);
            if (options.isEmpty())
                continue;  // saved by the office itself
            SCOPED_TRACE(std::string(input) + " " + node.EntryText.toStdString());
            QTemporaryDir dir;
            EXPECT_EQ(RunGhostscript(Gs(), CorpusFile(input), dir.filePath("deck" + node.Extension),
                                     options),
                      "");
            CheckOutputs(dir.path(), code, node.Extension, options.contains("filenameformat="), 1);
        }
    }
}

TEST(RunGhostscript, PostScriptOutputIsWrittenByGhostscriptNotCopied)
{
    QTemporaryDir dir;
    const GhostscriptSettings settings;
    ASSERT_EQ(RunGhostscript(Gs(), CorpusFile("colorcir.ps"), dir.filePath("deck.ps"),
                             settings.FormatOptionText(-5)),
              "");
    const QByteArray out = FileBytes(dir.filePath("deck.ps"));
    // Differing from the input shows the file was rewritten, and the creator comment names
    // Ghostscript.
    EXPECT_NE(out, FileBytes(CorpusFile("colorcir.ps")));
    EXPECT_TRUE(out.contains("%%Creator: GPL Ghostscript"));
}

QString PdfInfo(const QStringList& arguments)
{
    return RunConsoleCapture("pdfinfo", arguments).output;
}

// The permission word as a signed 32-bit number (/P of the encryption
// dictionary; Ghostscript writes it unsigned).
qint32 PermissionWord(const QByteArray& pdf)
{
    // Takes the first "/P number" and wraps it through 32 bits, so 4294967268 reads as -28.
    // Returns 0 when there is none.
    const auto match = QRegularExpression("/P (-?\\d+)").match(QString::fromLatin1(pdf));
    return match.hasMatch() ? qint32(quint32(match.captured(1).toLongLong())) : 0;
}

TEST(RunGhostscript, PdfSecurity)
{
    struct Row {
        const char* name;
        bool bits128;
        const char* open;   // nullptr: box off
        const char* change; // nullptr: box off
        qint32 permissions;
    };
    // The last row sets no password at all. The file is still encrypted, but pdfinfo opens it
    // without one.
    const Row rows[] = {
        {"40 bit, open password only", false, "open sesame", "", -28},
        {"128 bit, both passwords", true, "u\"ser\\", "owner pw", -1820},
        {"40 bit, no password", false, nullptr, nullptr, -28},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GhostscriptSettings s;
        s.useSecurity = true;
        s.encryption128 = row.bits128;
        s.useOpenPassword = row.open != nullptr;
        s.openPassword = row.open ? QString::fromUtf8(row.open) : QString();
        s.useChangePassword = row.change != nullptr;
        s.changePassword = row.change ? QString::fromUtf8(row.change) : QString();
        s.pdfResolution = "72";
        s.Rebuild();
        QTemporaryDir dir;
        const QString out = dir.filePath("deck.pdf");
        const QString error = RunGhostscript(Gs(), CorpusFile("colorcir.ps"), out, s.FormatOptionText(-1));
        ASSERT_EQ(error, "");
        EXPECT_FALSE(error.contains(s.openPassword.isEmpty() ? "\x01" : s.openPassword));
        EXPECT_EQ(PermissionWord(FileBytes(out)), row.permissions);
        const QString locked = PdfInfo({out});
        if (row.open) {
            // With an open password, pdfinfo without a password reports that the password is
            // incorrect.
            EXPECT_TRUE(locked.contains("Incorrect password")) << locked.toStdString();
            const QString opened = PdfInfo({"-upw", s.openPassword, out});
            EXPECT_TRUE(opened.contains("Encrypted:       yes")) << opened.toStdString();
            // 128-bit keys are written as revision 3, 40-bit keys as revision 2.
            EXPECT_TRUE(FileBytes(out).contains(row.bits128 ? "/R 3" : "/R 2"));
        } else {
            EXPECT_TRUE(locked.contains("Encrypted:       yes")) << locked.toStdString();
        }
    }
}

// A stand-in for gs that records what it was given, to show where the
// passwords travel.
TEST(RunGhostscript, PasswordsTravelOnlyInAPrivateArgumentFile)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    QFile script(dir.filePath("fake-gs"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script logs every argument, one per line. For each @file argument it also logs the
    // file's mode, its contents and its path.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.args'\n"
                                "for a in \"$@\"; do case \"$a\" in @*) f=\"${a#@}\";"
                                " stat -c %a \"$f\" > '%1.mode'; cat \"$f\" > '%1.file'; echo \"$f\" > '%1.path';;"
                                " esac; done\n")
                     .arg(log)
                     .toUtf8());
    script.close();
    // The script is readable, writable and executable by its owner only.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    GhostscriptSettings s;
    s.useSecurity = true;
    s.useOpenPassword = true;
    s.openPassword = "Op3n-Secret";
    s.changePassword = "Ch4nge Secret";
    s.Rebuild();
    const QString error = RunGhostscript(script.fileName(), CorpusFile("colorcir.ps"),
                                         dir.filePath("out.pdf"), s.FormatOptionText(-1));
    EXPECT_EQ(error, "Ghostscript wrote no output file");
    const QString args = QString::fromUtf8(FileBytes(log + ".args"));
    // Permissions go on the command line, but neither password appears there.
    EXPECT_TRUE(args.contains("-dPermissions=-28"));
    EXPECT_FALSE(args.contains("Op3n")) << args.toStdString();
    EXPECT_FALSE(args.contains("Ch4nge")) << args.toStdString();
    const QString file = QString::fromUtf8(FileBytes(log + ".file"));
    EXPECT_TRUE(file.contains("-sUserPassword=Op3n-Secret"));
    // The password containing a blank is quoted as a whole word inside the argument file.
    EXPECT_TRUE(file.contains("\"-sOwnerPassword=Ch4nge Secret\""));
    // The argument file has mode 600 and is gone once the run ends.
    EXPECT_EQ(FileBytes(log + ".mode").trimmed(), "600");
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(FileBytes(log + ".path").trimmed())));
}

TEST(RunGhostscript, HostilePathsAreTakenLiterally)
{
    QTemporaryDir root;
    // The folder name holds blanks, quotes, brackets, $(...), a non-ASCII letter and a percent
    // sign.
    const QString folder = root.filePath(QString::fromUtf8("we ird, 'q' \"dq\" [b] $(touch x) \u00fc 100%"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The input name begins with -sDEVICE= and must still be read as a file name.
    const QString input = folder + "/-sDEVICE=x.ps";
    ASSERT_TRUE(QFile::copy(CorpusFile("colorcir.ps"), input));

    // The output name holds percent signs and %d; the PDF must still appear under exactly this
    // name.
    const QString pdf = folder + "/-sDEVICE=y, [1] $(id) 50%d.pdf";
    EXPECT_EQ(RunGhostscript(Gs(), input, pdf, "ghostscript= -sDEVICE=pdfwrite -r72"), "");
    EXPECT_TRUE(IsKind(-1, FileBytes(pdf)));

    const QString png = folder + "/deck 100%.png";
    EXPECT_EQ(RunGhostscript(Gs(), input, png,
                             "ghostscript= -sDEVICE=png16m -r20 \r\nfilenameformat=-%02d.png"),
              "");
    EXPECT_TRUE(IsKind(-6, FileBytes(folder + "/deck 100%-01.png")));
    // The folder ends with three files: the input, the PDF and one PNG page.
    EXPECT_EQ(FolderFiles(folder).size(), 3);
    // A file x in the root would mean $(touch x) had been run by a shell.
    EXPECT_FALSE(QFile::exists(root.filePath("x")));
}

// Whatever goes wrong, the destination folder holds nothing afterwards.
TEST(RunGhostscript, FailuresLeaveNoOutput)
{
    QTemporaryDir scratch;
    const QString brokenPs = scratch.filePath("broken.ps");
    QFile f(brokenPs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One good page, then an error: a page file is already written.
    f.write("%!PS\n/Helvetica findfont 20 scalefont setfont 72 72 moveto (one) show showpage\n"
            "nosuchoperator\n");
    f.close();
    struct Row {
        const char* name;
        QString gs;
        QString input;
        QString options;
        QString errorPart;
    };
    const QString png = "ghostscript= -sDEVICE=png16m -r20 \r\nfilenameformat=-%02d.png";
    // Each row fails in a different way. Two of them may already have written a page before
    // failing.
    const Row rows[] = {
        {"encrypted PDF", Gs(), CorpusFile("encryption_openpassword.pdf"), png, "requires a password"},
        {"PostScript error after a page", Gs(), brokenPs, png, "undefined"},
        {"missing input", Gs(), scratch.filePath("none.pdf"), png, "undefinedfilename"},
        {"unknown device", Gs(), CorpusFile("colorcir.ps"), "ghostscript= -sDEVICE=nosuchdevice", "nosuchdevice"},
        {"Ghostscript missing", "/nonexistent/gs", CorpusFile("colorcir.ps"), png, "can not run"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString error = RunGhostscript(row.gs, row.input, dir.filePath("deck.png"), row.options);
        EXPECT_TRUE(error.contains(row.errorPart, Qt::CaseInsensitive)) << error.toStdString();
        // The error text must not show the staging folder's name.
        EXPECT_FALSE(error.contains(".slidewright-")) << error.toStdString();
        // The destination stays empty, hidden entries included, so neither partial pages nor a
        // staging folder remain.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

TEST(RunGhostscript, RepairedPdfIsNotAnError)
{
    QTemporaryDir dir;
    // A PDF that Ghostscript repairs gives an empty error, and the output is still a PDF.
    EXPECT_EQ(RunGhostscript(Gs(), CorpusFile("corruptionOneByteMissing.pdf"), dir.filePath("deck.pdf"),
                             "ghostscript= -sDEVICE=pdfwrite -r72"),
              "");
    EXPECT_TRUE(IsKind(-1, FileBytes(dir.filePath("deck.pdf"))));
}

bool ProcessMentions(const QString& text)
{
    // Looks through every process's command line in /proc for the text, to show that no process
    // still runs with it.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmd("/proc/" + pid + "/cmdline");
        if (cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

TEST(RunGhostscript, EndlessPostScriptIsStoppedAtTheTimeLimit)
{
    QTemporaryDir dir;
    const QString loop = dir.filePath("endless-loop.ps");
    QFile f(loop);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS\n{} loop\n");
    f.close();
    // The last argument sets a limit of 2 seconds, and the error text must state that limit.
    const QString error =
        RunGhostscript(Gs(), loop, dir.filePath("out.pdf"), "ghostscript= -sDEVICE=pdfwrite", 2);
    EXPECT_TRUE(error.contains("time limit")) << error.toStdString();
    EXPECT_TRUE(error.contains("2 seconds")) << error.toStdString();
    // Only the input file is left after the run is stopped.
    EXPECT_EQ(FolderFiles(dir.path()), QStringList{"endless-loop.ps"});
    EXPECT_FALSE(ProcessMentions(loop));
}

TEST(GhostscriptLocator, ConfiguredPathThenSearchPathThenMessage)
{
    QTemporaryDir dir;
    const QString own = dir.filePath("my-gs");
    ASSERT_TRUE(QFile::copy(Gs(), own));
    // An existing configured path is used as given. A missing one falls back to the search, which
    // finds the usual console.
    EXPECT_EQ(LocateGhostscriptConsole(own), own);
    EXPECT_EQ(LocateGhostscriptConsole(dir.filePath("missing")), Gs());

    const QByteArray path = qgetenv("PATH");
    // With PATH set to the temporary folder alone and a missing configured path, no console is
    // found. The message is returned and GhostscriptConsolePath becomes empty.
    qputenv("PATH", dir.path().toUtf8());
    SetConfiguredGhostscriptPath(dir.filePath("missing"));
    const QString message = InitGhostscriptPipeline();
    EXPECT_EQ(GhostscriptConsolePath(), "");
    // An existing configured path wins even with this PATH, and an empty return means the pipeline
    // is ready.
    SetConfiguredGhostscriptPath(own);
    EXPECT_EQ(InitGhostscriptPipeline(), "");
    EXPECT_EQ(GhostscriptConsolePath(), own);
    // PATH and the configured path are restored before the saved message is compared.
    qputenv("PATH", path);
    SetConfiguredGhostscriptPath({});
    EXPECT_EQ(message, "Can not find ghostscript path! You must install ghostscript from the Debian "
                       "package ghostscript (apt-get install ghostscript)");
}

}  // namespace
}  // namespace sw
