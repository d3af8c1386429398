/*
 * Tests of the Ghostscript settings dialog. Each test finds child widgets by object name, changes
 * them, confirms with accept or an OK click, and then checks GhostscriptSettings::FormatOptionText
 * for the format codes involved. The warning, font and colour callbacks are replaced so that they
 * record their input instead of opening a window. The DialogConversion fixture takes the accepted
 * settings through BuildOptionBlock into real Ghostscript runs on a PostScript corpus file. It
 * checks the results by reading the PNG header, or with the pdftotext and pdfinfo command-line
 * tools.
 */
#include "base/ProcessRunner.h"
#include "convert/ManualSettings.h"
#include "convert/OptionBlockBuilder.h"
#include "gspipe/FormatCatalogue.h"
#include "gspipe/FormatSettings.h"
#include "gspipe/Ghostscript.h"
#include "gui/FlatPageControl.h"
#include "gui/FormGhostScriptSetting.h"
#include "gui/tests/GuiApp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sw {
namespace {

// Looks up a child by its object name. If none is found, it records a non-fatal failure naming the
// widget and returns null.
template <typename T>
T* Find(const FormGhostScriptSetting& form, const char* name)
{
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void Click(const FormGhostScriptSetting& form, const char* name)
{
    QTest::mouseClick(Find<QAbstractButton>(form, name), Qt::LeftButton);
}

// Matches the item text before the first '='. An item "pngalpha=..." matches "pngalpha", and an
// item without '=' must match in full. The first match wins. With no match, a failure is added and
// the index stays unchanged.
void Choose(const FormGhostScriptSetting& form, const char* combo, const QString& valueBeforeEquals)
{
    QComboBox* c = Find<QComboBox>(form, combo);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).section(u'=', 0, 0) == valueBeforeEquals)
            return c->setCurrentIndex(i);
    ADD_FAILURE() << combo << " has no " << valueBeforeEquals.toStdString();
}

// Uses isHidden rather than isVisible, so the result does not depend on whether the dialog itself
// is shown.
QStringList VisibleFormatButtons(const FormGhostScriptSetting& form)
{
    QStringList titles;
    for (int i = 0; i < form.formatPages()->count(); ++i)
        if (!form.formatPages()->button(i)->isHidden())
            titles.append(form.formatPages()->button(i)->text());
    return titles;
}

TEST(FormGhostScriptSetting, OpensOnlyTheChosenFormatsPage)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    const struct {
        int code;
        const char* page;
    } rows[] = {{-1, "PDF"}, {-6, "PNG"}, {-17, "FAX"}, {-13, "Image Word"}, {-16, "EPS"}, {-5, "PS"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        // The tab is moved away first, so the check that selectFormat returns to tab 0 has
        // meaning.
        form.outerTabs()->setCurrentIndex(1);
        ASSERT_TRUE(form.selectFormat(row.code));
        EXPECT_EQ(VisibleFormatButtons(form), QStringList{row.page});
        EXPECT_EQ(form.formatPages()->button(form.formatPages()->currentIndex())->text(), row.page);
        EXPECT_EQ(form.outerTabs()->currentIndex(), 0);
        // The watermark stays reachable whatever the format.
        EXPECT_EQ(form.outerTabs()->count(), 2);
        EXPECT_TRUE(form.outerTabs()->isTabVisible(1));
        EXPECT_EQ(form.outerTabs()->tabText(1), "Watermark");
    }
    // The PDF page comes back on the sub-page last left.
    form.pdfTabs()->setCurrentIndex(1);
    form.selectFormat(-6);
    form.selectFormat(-1);
    EXPECT_EQ(form.pdfTabs()->currentIndex(), 1);

    // These codes have no settings page. openForFormat refuses them without showing the dialog.
    for (int code : {0, -2, -3, -4, -14, 5, -19}) {
        EXPECT_FALSE(FormGhostScriptSetting::hasSettings(code)) << code;
        EXPECT_FALSE(form.openForFormat(code)) << code;
    }
    EXPECT_FALSE(form.isVisible());
    for (int code : {-1, -5, -6, -7, -8, -9, -10, -11, -12, -13, -15, -16, -17, -18})
        EXPECT_TRUE(FormGhostScriptSetting::hasSettings(code)) << code;
}

// The controls start from the settings' fields, and OK with nothing
// touched gives back exactly the texts conversions had.
TEST(FormGhostScriptSetting, UntouchedOkKeepsEveryText)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    settings.tiffDevice = "tiffg4";
    settings.pngDevice = "pngalpha";
    settings.pngBackground = "123456";  // typed, not in the list
    settings.pdfArchive = "2b";
    settings.watermarkText = "Draft";
    settings.watermarkFontName = "Courier New";
    settings.watermarkFontColor = "16711680";  // blue
    // The fields are changed directly, so Rebuild runs before the texts are read as the baseline.
    settings.Rebuild();
    QStringList before;
    const int codes[] = {-1, -5, -6, -7, -8, -9, -10, -11, -12, -13, -15, -16, -17, -18};
    for (int code : codes)
        before.append(settings.FormatOptionText(code));

    FormGhostScriptSetting form(settings);
    // The panel shows only for pngalpha, which proves the form read the device field.
    EXPECT_FALSE(Find<QWidget>(form, "PanelPNGTransColor")->isHidden());
    // Calls accept directly. Pressing no buttons means no control has been touched.
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    for (int i = 0; i < int(std::size(codes)); ++i)
        EXPECT_EQ(settings.FormatOptionText(codes[i]), before.at(i)) << codes[i];
}

TEST(FormGhostScriptSetting, CompatibilityBelow14ForcesFortyBit)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    auto* r40 = Find<QRadioButton>(form, "RadioButtonPDFEncryption40");
    auto* r128 = Find<QRadioButton>(form, "RadioButtonPDFEncryption128");
    Find<QCheckBox>(form, "CheckBoxUseSecurity")->setChecked(true);
    // With security on, versions 1.2 and 1.3 force the 40-bit choice and hide the 128-bit one.
    // Each round starts from 1.5 with 128 checked.
    for (const char* old : {"1.2", "1.3"}) {
        SCOPED_TRACE(old);
        Choose(form, "ComboBoxPDFCompatibility", "1.5");
        r128->setChecked(true);
        EXPECT_FALSE(r128->isHidden());
        Choose(form, "ComboBoxPDFCompatibility", old);
        EXPECT_TRUE(r40->isChecked());
        EXPECT_TRUE(r128->isHidden());
    }
    // 1.4 shows the 128-bit choice again but leaves 40-bit selected.
    Choose(form, "ComboBoxPDFCompatibility", "1.4");
    EXPECT_FALSE(r128->isHidden());
    EXPECT_TRUE(r40->isChecked());
    Choose(form, "ComboBoxPDFCompatibility", "1.3");
    form.accept();
    // The spaces around the options make sure whole options are matched.
    EXPECT_TRUE(settings.FormatOptionText(-1).contains(" -dEncryptionR=2 -dKeyLength=40 "));
}

TEST(FormGhostScriptSetting, VisibilityRules)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    auto* background = Find<QWidget>(form, "PanelPNGTransColor");
    EXPECT_TRUE(background->isHidden());  // png16m by default
    Choose(form, "ComboBoxPNGColor", "pngalpha");
    EXPECT_FALSE(background->isHidden());
    Choose(form, "ComboBoxPNGColor", "pnggray");
    EXPECT_TRUE(background->isHidden());

    auto* security = Find<QCheckBox>(form, "CheckBoxUseSecurity");
    // The key-length and permission groups are reached through the parent widgets of their
    // controls.
    auto* keyGroup = Find<QRadioButton>(form, "RadioButtonPDFEncryption40")->parentWidget();
    auto* allowGroup = Find<QCheckBox>(form, "CheckBoxPDFAllowFill")->parentWidget();
    EXPECT_TRUE(keyGroup->isHidden());
    EXPECT_TRUE(allowGroup->isHidden());
    // Clicks at x = 4 so the click lands on the check indicator, not on empty space.
    QTest::mouseClick(security, Qt::LeftButton, {}, QPoint(4, security->height() / 2));
    EXPECT_TRUE(security->isChecked());
    EXPECT_FALSE(keyGroup->isHidden());
    EXPECT_FALSE(allowGroup->isHidden());

    auto* open = Find<QLineEdit>(form, "EditPDFOpenPassword");
    auto* change = Find<QLineEdit>(form, "EditPDFChangePassword");
    EXPECT_EQ(open->echoMode(), QLineEdit::Password);
    EXPECT_EQ(change->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(open->isHidden());  // box off by default
    EXPECT_FALSE(change->isHidden());
    Find<QCheckBox>(form, "CheckBoxPDFOpenPassword")->setChecked(true);
    Find<QCheckBox>(form, "CheckBoxPDFChangePassword")->setChecked(false);
    EXPECT_FALSE(open->isHidden());
    EXPECT_TRUE(change->isHidden());
}

// Security and PDF/A exclude each other: while PDF/A is chosen an unticked
// security box can not be ticked, and a ticked one makes OK refuse.
TEST(FormGhostScriptSetting, ArchivalPdfExcludesSecurity)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    QStringList warnings;
    // Warnings are collected instead of shown, so OK can be tested without a message box.
    form.showWarning = [&](const QString& m) { warnings.append(m); };
    auto* security = Find<QCheckBox>(form, "CheckBoxUseSecurity");

    Choose(form, "ComboBoxPDFArchive", "2b");
    EXPECT_FALSE(security->isEnabled());
    Choose(form, "ComboBoxPDFArchive", "off");
    security->setChecked(true);
    Choose(form, "ComboBoxPDFArchive", "1b");
    EXPECT_TRUE(security->isEnabled());  // so it can be unticked

    // The PNG page is brought up first, so the refusal can be seen to switch back to PDF.
    form.selectFormat(-6);
    const QString before = settings.FormatOptionText(-1);
    Click(form, "BitBtnOK");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains("PDF/A"));
    // A refused OK leaves the PDF option text unchanged.
    EXPECT_EQ(settings.FormatOptionText(-1), before);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.formatPages()->button(form.formatPages()->currentIndex())->text(), "PDF");

    // Once unticked while a PDF/A level is chosen, the box becomes disabled again.
    security->setChecked(false);
    EXPECT_FALSE(security->isEnabled());
    Click(form, "BitBtnOK");
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(settings.FormatOptionText(-1).contains(" -dPDFA=1 "));
    EXPECT_FALSE(settings.FormatOptionText(-1).contains("Encryption"));
}

TEST(FormGhostScriptSetting, PagePatternWithoutPageNumberIsRefused)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    QStringList warnings;
    form.showWarning = [&](const QString& m) { warnings.append(m); };
    // The name format lacks a page-number placeholder.
    Find<QLineEdit>(form, "EditTIFFFileNameFormat")->setText("-page.tif");
    form.selectFormat(-1);
    form.accept();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains("TIFF")) << warnings.at(0).toStdString();
    EXPECT_TRUE(warnings.at(0).contains("%02d"));
    // The offending page is brought up so it can be fixed.
    EXPECT_EQ(VisibleFormatButtons(form), QStringList{"TIFF"});
    // The refused pattern is not stored, so the TIFF text still has its previous file name format.
    EXPECT_TRUE(settings.FormatOptionText(-10).contains("filenameformat=-%02d.tif"));
}

TEST(FormGhostScriptSetting, SameFontTwiceIsListedTwice)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    QFont offered("Courier New", 30);
    QList<QFont> presets;
    // Records the font each picker opens with and returns offered, which is read at call time
    // because it is captured by reference.
    form.pickFont = [&](const QFont& initial) -> std::optional<QFont> {
        presets.append(initial);
        return offered;
    };
    Click(form, "ButtonWatermarkFont");
    // The second pick has the same family in a different size.
    offered.setPointSize(20);
    Click(form, "ButtonWatermarkFont");
    auto* fonts = Find<QComboBox>(form, "ComboBoxWaterFontName");
    // The preset Arial plus one entry for each pick, even though the two picks share a family.
    ASSERT_EQ(fonts->count(), 3);
    EXPECT_EQ(fonts->itemText(0), "Arial");
    EXPECT_EQ(fonts->itemText(1), offered.family());
    EXPECT_EQ(fonts->itemText(2), offered.family());
    EXPECT_EQ(fonts->currentIndex(), 2);
    ASSERT_EQ(presets.size(), 2);
    // The first picker opens at Arial 48, and the second at the previous pick's size of 30.
    EXPECT_EQ(presets.at(0).family(), "Arial");
    EXPECT_EQ(presets.at(0).pointSize(), 48);
    EXPECT_EQ(presets.at(1).pointSize(), 30);

    // A cancelled picker changes nothing.
    form.pickFont = [](const QFont&) { return std::optional<QFont>(); };
    Click(form, "ButtonWatermarkFont");
    EXPECT_EQ(fonts->count(), 3);

    form.pickColor = [](const QColor&) { return std::optional<QColor>(QColor(0, 0, 255)); };
    // A click on the colour panel calls pickColor.
    Click(form, "PanelWatermarkFontColor");
    Find<QComboBox>(form, "ComboBoxWatermarkString")->setEditText("Draft");
    form.accept();
    const QString text = settings.FormatOptionText(-1);
    // The option text is split into lines by CRLF.
    EXPECT_TRUE(text.contains("\r\nwatermarkfontname=" + offered.family() + "\r\n"));
    EXPECT_TRUE(text.contains("\r\nwatermarkfontsize=20\r\n"));
    // QColor(0, 0, 255) is stored as 255 << 16 = 16711680, so it is the last line of the text.
    EXPECT_TRUE(text.endsWith("\r\nwatermarkfontcolor=16711680"));  // blue in the high byte
}

// Cancel leaves conversions on the old quality but keeps the edit; a later
// OK (opened for another format) applies it.
TEST(FormGhostScriptSetting, CancelThenOkAppliesTheKeptEdit)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    FormGhostScriptSetting form(settings);
    // Queues the step with a zero timer. The step runs when an event loop next processes events,
    // here the loop inside openForFormat, so it acts on the open dialog.
    const auto whileOpen = [&](std::function<void()> step) {
        QTimer::singleShot(0, &form, [step] { step(); });
    };

    whileOpen([&] {
        Find<QSpinBox>(form, "SpinEditJPEGQuality")->setValue(40);
        Click(form, "BitBtnCancel");
    });
    // Cancel makes openForFormat return false, and the JPEG text keeps quality 75.
    EXPECT_FALSE(form.openForFormat(-7));
    EXPECT_TRUE(settings.FormatOptionText(-7).contains(" -dJPEGQ=75 "));

    whileOpen([&] {
        // On reopening, the spin box still holds the cancelled edit.
        EXPECT_EQ(Find<QSpinBox>(form, "SpinEditJPEGQuality")->value(), 40);
        Click(form, "BitBtnOK");
    });
    // Opened for PDF, yet OK also writes the kept JPEG quality.
    EXPECT_TRUE(form.openForFormat(-1));
    EXPECT_TRUE(settings.FormatOptionText(-7).contains(" -dJPEGQ=40 "));
}

TEST(FormGhostScriptSetting, DefaultButtons)
{
    EnsureGuiApp();
    GhostscriptSettings settings;
    const QString pdfDefault = settings.FormatOptionText(-1);
    const QString jpegDefault = settings.FormatOptionText(-7);
    FormGhostScriptSetting form(settings);
    Find<QSpinBox>(form, "SpinEditJPEGResolution")->setValue(300);
    Find<QSpinBox>(form, "SpinEditJPEGQuality")->setValue(20);
    Choose(form, "ComboBoxJPEGColor", "jpeggray");
    Click(form, "ButtonSetJPEGDefault");
    // The JPEG page's default resets the resolution to 150 and the colour to the first entry.
    EXPECT_EQ(Find<QSpinBox>(form, "SpinEditJPEGResolution")->value(), 150);
    EXPECT_EQ(Find<QComboBox>(form, "ComboBoxJPEGColor")->currentIndex(), 0);
    EXPECT_EQ(Find<QSpinBox>(form, "SpinEditJPEGQuality")->value(), 20);  // the page's default leaves it

    Choose(form, "ComboBoxPNGColor", "pngalpha");
    Find<QCheckBox>(form, "CheckBoxUseSecurity")->setChecked(true);
    Find<QCheckBox>(form, "CheckBoxPDFOpenPassword")->setChecked(true);
    Find<QLineEdit>(form, "EditPDFOpenPassword")->setText("secret");
    Choose(form, "ComboBoxPDFCompatibility", "1.2");
    Choose(form, "ComboBoxPDFArchive", "3b");
    Find<QComboBox>(form, "ComboBoxWatermarkString")->setEditText("Draft");

    // The security default clears the security box and the passwords but keeps the compatibility
    // choice.
    Click(form, "ButtonSetPDFSecurityDefault");
    EXPECT_FALSE(Find<QCheckBox>(form, "CheckBoxUseSecurity")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(form, "EditPDFOpenPassword")->text().isEmpty());
    EXPECT_EQ(Find<QComboBox>(form, "ComboBoxPDFCompatibility")->currentText().left(3), "1.2");

    Click(form, "ButtonSetPDFGeneralDefault");
    // The general default restores a compatibility at which the 128-bit choice shows again.
    EXPECT_FALSE(Find<QRadioButton>(form, "RadioButtonPDFEncryption128")->isHidden());

    Choose(form, "ComboBoxPDFCompatibility", "1.2");
    // The whole-form default, followed by accept, must give the same texts as freshly built
    // settings.
    Click(form, "BitBtnDefault");
    EXPECT_TRUE(Find<QWidget>(form, "PanelPNGTransColor")->isHidden());
    form.accept();
    EXPECT_EQ(settings.FormatOptionText(-1), pdfDefault);
    EXPECT_EQ(settings.FormatOptionText(-7), jpegDefault);
}

// The dialog's settings carried through the option block into real
// Ghostscript runs on a PostScript page.
class DialogConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        gs = LocateGhostscriptConsole();
        // Without a Ghostscript console, the test stops in SetUp.
        ASSERT_FALSE(gs.isEmpty());
    }

    // Builds the option block from default manual settings, the default catalogue, the fixture's
    // settings and the catalogue row for the code. It runs Ghostscript on the corpus page into the
    // temporary folder. A non-empty error text fails the test. Returns the output path.
    QString convert(int code, const QString& name)
    {
        const FormatCatalogue catalogue = DefaultFormatCatalogue();
        const QString block = BuildOptionBlock(ManualSettings(), catalogue, settings,
                                               IndexOfCode(catalogue, QString::number(code)));
        const QString out = dir.filePath(name);
        const QString error = RunGhostscript(gs, QStringLiteral(SLIDEWRIGHT_CORPUS_DIR "/colorcir.ps"), out, block);
        EXPECT_EQ(error.toStdString(), "");
        return out;
    }

    QString gs;
    // Output folder, removed together with the fixture.
    QTemporaryDir dir;
    // Each test builds its form on these settings, so accept writes into them before convert reads
    // them.
    GhostscriptSettings settings;
};

// Reads the PNG signature and the IHDR width and height. These are big-endian 32-bit values at
// bytes 16 to 23, so bytes 00 00 02 58 give 600. A short or non-PNG file gives an invalid QSize.
QSize PngSize(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData() + 16);
    return QSize((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3], (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]);
}

QString Tool(const QString& program, const QStringList& arguments)
{
    // Only the captured output is returned. The exit status is not checked.
    return RunConsoleCapture(program, arguments).output;
}

TEST_F(DialogConversion, ResolutionReachesThePng)
{
    FormGhostScriptSetting form(settings);
    auto* resolution = Find<QSpinBox>(form, "SpinEditPNGResolution");
    resolution->setValue(72);
    form.accept();
    // The output has one file per page, with "-01" before the extension: at72.png becomes
    // at72-01.png, the first page.
    const QSize at72 = PngSize(convert(-6, "at72.png").replace(".png", "-01.png"));
    resolution->setValue(300);
    form.accept();
    const QSize at300 = PngSize(convert(-6, "at300.png").replace(".png", "-01.png"));
    ASSERT_TRUE(at72.isValid());
    // At 72 dpi a pixel is a point: 300 dpi scales the page by 300/72.
    EXPECT_NEAR(at300.width(), at72.width() * 300 / 72.0, 1);
    EXPECT_NEAR(at300.height(), at72.height() * 300 / 72.0, 1);
}

TEST_F(DialogConversion, WatermarkAppearsInThePdf)
{
    FormGhostScriptSetting form(settings);
    Find<QComboBox>(form, "ComboBoxWatermarkString")->setEditText("DRAFT COPY");
    Find<QSpinBox>(form, "SpinEditWatermarkFontSize")->setValue(30);
    form.accept();
    const QString pdf = convert(-1, "stamped.pdf");
    // Drawn along the diagonal, the letters come out one per line.
    EXPECT_TRUE(Tool("pdftotext", {"-raw", pdf, "-"}).remove(QRegularExpression("\\s")).contains("DRAFTCOPY"));
}

TEST_F(DialogConversion, SecurityMakesThePdfAskForItsPassword)
{
    FormGhostScriptSetting form(settings);
    Find<QCheckBox>(form, "CheckBoxUseSecurity")->setChecked(true);
    Find<QRadioButton>(form, "RadioButtonPDFEncryption128")->setChecked(true);
    Find<QCheckBox>(form, "CheckBoxPDFOpenPassword")->setChecked(true);
    Find<QLineEdit>(form, "EditPDFOpenPassword")->setText("open sesame");
    Find<QLineEdit>(form, "EditPDFChangePassword")->setText("owner");
    form.accept();
    const QString pdf = convert(-1, "locked.pdf");
    // Without the open password, pdfinfo cannot read the file.
    EXPECT_TRUE(Tool("pdfinfo", {pdf}).contains("Incorrect password"));
    const QString opened = Tool("pdfinfo", {"-upw", "open sesame", pdf});
    EXPECT_TRUE(opened.contains(QRegularExpression("Encrypted:\\s+yes"))) << opened.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/R 3"));  // the 128-bit handler
}

}  // namespace
}  // namespace sw
