/*
 * A settings dialog that edits a GhostscriptSettings object it holds by reference. The constructor
 * builds one page per output format into a FlatPageControl, plus a watermark tab, and then
 * loadFields copies the settings into the widgets. Eight raster pages come from the m_raster
 * table, whose pointers to members tie each page's widgets to its settings fields. loadFields,
 * writeFields and refusal all walk that same table. selectFormat or openForFormat narrow the
 * button row to a single format. accept writes the fields into a copy and checks it with refusal;
 * on failure it shows the page at fault and warns, and otherwise it stores the copy and rebuilds
 * it.
 */
#include "gui/FormGhostScriptSetting.h"

#include "base/Language.h"
#include "gspipe/FormatSettings.h"
#include "gspipe/SettingNames.h"
#include "gui/FlatPageControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sw {

using G = GhostscriptSettings;

namespace {

// Pages of the format row, in the order they are added.
enum Page { kPng, kTiff, kFax, kJpeg, kBmp, kPcx, kPnm, kPsd, kPdf, kPs, kPs2, kEps, kPxl, kImageWord };

// Maps a format code to its page in the row, using the Page order; for example -10 gives kTiff,
// which is 1. Any other code gives -1, which hasSettings and selectFormat treat as a format
// without settings.
int PageOfCode(int code)
{
    switch (code) {
    case -1: return kPdf;
    case -5: return kPs;
    case -6: return kPng;
    case -7: return kJpeg;
    case -8: return kBmp;
    case -9: return kPnm;
    case -10: return kTiff;
    case -11: return kPcx;
    case -12: return kPsd;
    case -13: return kImageWord;
    case -15: return kPs2;
    case -16: return kEps;
    case -17: return kFax;
    case -18: return kPxl;
    default: return -1;
    }
}

// Upper limit of the resolution spin boxes on the raster pages and the Image Word page.
const int kRasterResolutionMax = 4000;

// A list entry "value=description": the value is what the settings take,
// the description is translated.
QString Entry(const char* value, const char* description = nullptr)
{
    // The value stays untranslated so it can be read back; only the description goes through Tr.
    // For example, ("png16m", "16M Colors (24 Bit)") gives "png16m=" followed by the translated
    // text, and a null description gives just "png16m".
    const QString v = QString::fromLatin1(value);
    return description ? v + u'=' + Tr(description) : v;
}

QStringList Entries(std::initializer_list<std::pair<const char*, const char*>> list)
{
    // Builds the items of a list in the given order; the item index is what the default handlers
    // and setCurrentIndex calls rely on.
    QStringList out;
    for (const auto& [value, description] : list)
        out.append(Entry(value, description));
    return out;
}

// The text before the first "=", or all of it.
QString EntryValue(const QString& text)
{
    // Only the first "=" counts, so a translated description that holds "=" does not change the
    // value. "pngalpha=4296M Colors..." gives "pngalpha", and "1.5" gives "1.5".
    return text.section(u'=', 0, 0);
}

QString SelectedValue(const QComboBox* combo)
{
    // For an editable list this reads the typed text too, so a typed value such as "ABCDEF" is
    // returned as it stands.
    return EntryValue(combo->currentText());
}

// Selects the entry with this value; an editable list shows an unknown
// value as typed text.
void SelectValue(QComboBox* combo, const QString& value)
{
    // The first entry whose value matches exactly, with case counting, wins. On a non-editable
    // list an unknown value leaves the current index as it was.
    for (int i = 0; i < combo->count(); ++i) {
        if (EntryValue(combo->itemText(i)) == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (combo->isEditable())
        combo->setEditText(value);
}

QString Lines(std::initializer_list<const char*> lines)
{
    // Each line is translated on its own and the lines are joined with newlines, so translations
    // match line by line.
    QStringList out;
    for (const char* line : lines)
        out.append(Tr(line));
    return out.join(u'\n');
}

QComboBox* List(const char* name, const QStringList& entries, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(entries);
    // The list grows to fit its longest entry text, descriptions included.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QSpinBox* Spin(const char* name, int minimum, int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    return spin;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox* CheckBox(const char* name, const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(Tr(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A group holding one row of widgets, a stretch after them.
QGroupBox* RowGroup(const QString& caption, std::initializer_list<QWidget*> widgets, QWidget* parent)
{
    // The group takes over the widgets through its layout, so the caller's parent only matters
    // until then.
    auto* group = new QGroupBox(caption, parent);
    auto* row = new QHBoxLayout(group);
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return group;
}

QWidget* ResolutionRow(QSpinBox* spin, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // With zero margins, the spin box lines up with the other fields in a form or group.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spin);
    layout->addWidget(new QLabel(Tr("dpi"), row));
    layout->addStretch(1);
    return row;
}

// The default button at the bottom right of a page.
void AddDefaultButton(QVBoxLayout* layout, QPushButton* button)
{
    // The stretch before the row pushes the button to the bottom of the page; the stretch inside
    // the row pushes it to the right.
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    layout->addLayout(row);
}

// Windows colour value (red in the low byte) and QColor.
QColor ColorOfValue(const QString& value)
{
    // The low byte is red, the next is green and the next is blue. For example, "255" gives
    // QColor(255,0,0) and "16711680" gives blue. Text that is not a number reads as 0, which is
    // black.
    const uint v = value.toUInt();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString ValueOfColor(const QColor& c)
{
    // The inverse of ColorOfValue: pure red gives 255 + 0 + 0, so "255".
    return QString::number(c.red() + (c.green() << 8) + (c.blue() << 16));
}

bool OldPdfLevel(const QString& compatibility)
{
    // Checks only the prefix, so full entry text such as "1.3=Acrobat 4-and-later compatible"
    // counts as old, while "1.4..." does not.
    return compatibility.startsWith(QLatin1String("1.2")) || compatibility.startsWith(QLatin1String("1.3"));
}

}  // namespace

// One raster format page. The constant fields describe it, and the widget pointers are filled by
// buildRasterPage. setDefault dereferences those pointers, so it must only run after the page is
// built.
struct FormGhostScriptSetting::RasterPage {
    // Also builds the object names, for example "ComboBoxPNGColor", and is compared to pick the
    // PNG, JPEG and PNM extras.
    const char* title;         // "PNG"
    const char* colorCaption;  // group caption of the colour list
    QStringList entries;
    // An index into entries, not a value; for example PNG's 1 selects png16m.
    int defaultEntry;
    // Together with the next two, the fields of GhostscriptSettings this page reads and writes.
    QString G::*device;
    QString G::*resolution;
    QString G::*fileNameFormat;
    // File name pattern after the source name, for example "-%02d.png" gives "-01.png" for page 1.
    const char* defaultPattern;
    QComboBox* color = nullptr;
    QSpinBox* spin = nullptr;
    QLineEdit* fileName = nullptr;
    QPushButton* defaults = nullptr;

    void setDefault() const
    {
        // Every raster page defaults to 150 dpi.
        spin->setValue(150);
        color->setCurrentIndex(defaultEntry);
        fileName->setText(QString::fromLatin1(defaultPattern));
    }
};

FormGhostScriptSetting::FormGhostScriptSetting(GhostscriptSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    // Widgets get object names taken from the setting names, so they can be looked up by name.
    setObjectName(QStringLiteral("FormGhostScriptSetting"));
    setWindowTitle(Tr("GhostScript Output Format Setting Dialog"));

    // The three function members are set here, and the rest of the dialog reaches the font, colour
    // and warning dialogs only through them; a cancelled font dialog gives nullopt.
    pickFont = [this](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, this, Tr("Font"));
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    pickColor = [this](const QColor& initial) -> std::optional<QColor> {
        // QColorDialog returns an invalid colour on cancel, which becomes nullopt here.
        const QColor color = QColorDialog::getColor(initial, this);
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    showWarning = [this](const QString& message) { QMessageBox::warning(this, windowTitle(), message); };

    // The order must match the first eight Page values, since addPage indices come from it.
    // front() must stay the PNG page, because setPngDefault, updatePngBackground and the default
    // handler assume it. Each page's default handler keeps the address of its element, so the
    // elements must stay in place after this.
    m_raster = {
        {"PNG", TrNoop("Please select PNG Color Type"),
         Entries({{"pngalpha", TrNoop("4296M Colors (32 Bit) with background transparency color")},
                  {"png16m", TrNoop("16M Colors (24 Bit)")},
                  {"pnggray", TrNoop("Greyscale (8 Bit)")},
                  {"png256", TrNoop("256 Colors (8 bit)")},
                  {"png16", TrNoop("16 Colors (4 Bit)")},
                  {"pngmono", TrNoop("Monochrome")}}),
         1, &G::pngDevice, &G::pngResolution, &G::pngFileNameFormat, "-%02d.png"},
        {"TIFF", TrNoop("Please Select TIFF Color Type"),
         Entries({{"tiffgray", TrNoop("Produces 8-bit gray output. ")},
                  {"tiff12nc", TrNoop("Produces 12-bit RGB output (4 bits per component). ")},
                  {"tiff24nc", TrNoop("Produces 24-bit RGB output (8 bits per component). ")},
                  {"tiff48nc", TrNoop("Produces 48-bit RGB output (16 bits per component). ")},
                  {"tiff32nc", TrNoop("Produces 32-bit CMYK output (8 bits per component). ")},
                  {"tiff64nc", TrNoop("Produces 64-bit CMYK output (16 bits per component). ")},
                  {"tiffsep", TrNoop("Creates a single 32 bit composite CMYK file (tiff32nc format) and multiple tiffgray files")},
                  {"tiffsep1", TrNoop("Creates multiple tiffg4 output files, one for each component or separation color.")},
                  {"tiffscaled", TrNoop("Renders internally at the specified resolution to an 8 bit greyscale image.")},
                  {"tiffcrle", TrNoop("G3 fax encoding with no EOLs ")},
                  {"tiffg3", TrNoop("G3 fax encoding with EOLs ")},
                  {"tiffg32d", TrNoop("2-D G3 fax encoding ")},
                  {"tiffg4", TrNoop("G4 fax encoding ")},
                  {"tifflzw", TrNoop("LZW-compatible (tag = 5) compression ")},
                  {"tiffpack", TrNoop("PackBits (tag = 32773) compression ")}}),
         2, &G::tiffDevice, &G::tiffResolution, &G::tiffFileNameFormat, "-%02d.tif"},
        {"FAX", TrNoop("Please Select FAX Color Type"), Entries({{"faxg3", nullptr}, {"faxg32d", nullptr}, {"faxg4", nullptr}}),
         2, &G::faxDevice, &G::faxResolution, &G::faxFileNameFormat, "-%02d.tif"},
        {"JPEG", TrNoop("Please Select JPEG Color Type"),
         Entries({{"jpeg", TrNoop("Color JPEG")}, {"jpeggray", TrNoop("Grayscale JPEG")}}), 0, &G::jpegDevice, &G::jpegResolution,
         &G::jpegFileNameFormat, "-%02d.jpg"},
        {"BMP", TrNoop("Please Select BMP Color Type"),
         Entries({{"bmp32b", TrNoop("4296M Colors (32 Bit)")},
                  {"bmp16m", TrNoop("16M Colors (24 Bit)")},
                  {"bmp256", TrNoop("256 Colors (8 bit)")},
                  {"bmp16", TrNoop("16 Colors (4 Bit)")},
                  {"bmpsep8", TrNoop("Separated 8-bit CMYK")},
                  {"bmpsep1", TrNoop("Separated 1-bit CMYK")},
                  {"bmpgray", TrNoop("Greyscale (8 Bit)")},
                  {"bmpmono", TrNoop("Monochrome")}}),
         1, &G::bmpDevice, &G::bmpResolution, &G::bmpFileNameFormat, "-%02d.bmp"},
        {"PCX", TrNoop("Please Select PCX Color Type"),
         Entries({{"pcx24b", TrNoop("16M Colors (24 Bit)")},
                  {"pcx256", TrNoop("256 Colors (8 bit)")},
                  {"pcx16", TrNoop("16 Colors (4 Bit)")},
                  {"pcxgray", TrNoop("Greyscale (8 Bit)")},
                  {"pcxcmyk", TrNoop("CMYK Colors")},
                  {"pcxmono", TrNoop("Monochrome")}}),
         1, &G::pcxDevice, &G::pcxResolution, &G::pcxFileNameFormat, "-%02d.pcx"},
        {"PNM", TrNoop("Please Select PNM Color Type"),
         Entries({{"pbm", nullptr}, {"pbmraw", nullptr}, {"pgm", nullptr}, {"pgmraw", nullptr},
                  {"pgnm", nullptr}, {"pgnmraw", nullptr}, {"pnm", nullptr}, {"pnmraw", nullptr},
                  {"ppm", nullptr}, {"ppmraw", nullptr}, {"pkm", nullptr}, {"pkmraw", nullptr},
                  {"pksm", nullptr}, {"pksmraw", nullptr}}),
         0, &G::pnmDevice, &G::pnmResolution, &G::pnmFileNameFormat, "-%02d.pnm"},
        // Ghostscript's Photoshop devices, so a .psd file holds PSD data.
        {"PSD", TrNoop("Please Select PSD Color Type"),
         Entries({{"psdrgb", TrNoop("RGB Colors (8 bits per component)")},
                  {"psdcmyk", TrNoop("CMYK Colors (8 bits per component)")},
                  {"psdrgb16", TrNoop("RGB Colors (16 bits per component)")},
                  {"psdcmyk16", TrNoop("CMYK Colors (16 bits per component)")},
                  {"psdcmykog", TrNoop("CMYK plus orange and green (8 bits per component)")}}),
         0, &G::psdDevice, &G::psdResolution, &G::psdFileNameFormat, "-%02d.psd"},
    };

    m_formatPages = new FlatPageControl(this);
    m_formatPages->setObjectName(QStringLiteral("PageControlFormat"));
    // These pages take indices 0 to 7, kPng to kPsd.
    for (RasterPage& page : m_raster)
        m_formatPages->addPage(QString::fromLatin1(page.title), buildRasterPage(page));

    m_pdfTabs = new QTabWidget(this);
    m_pdfTabs->setObjectName(QStringLiteral("PageControlPDF"));
    m_pdfTabs->addTab(buildPdfGeneralPage(), Tr("General"));
    m_pdfTabs->addTab(buildPdfSecurityPage(), Tr("Security"));
    // This is index 8, kPdf; its inner tabs hold the General and Security pages.
    m_formatPages->addPage(QStringLiteral("PDF"), m_pdfTabs);

    QPushButton* psDefault = nullptr;
    // buildLanguagePage returns the default button through psDefault, so the connection is made
    // here; index 2 is the "2" entry.
    QWidget* psPage =
        buildLanguagePage(m_psLanguage, "ComboBoxPSLang", "ButtonSetPSDefault", "Set PS Default", psDefault);
    connect(psDefault, &QPushButton::clicked, this, [this] { m_psLanguage->setCurrentIndex(2); });
    // Only level 2 PostScript is written: the page shows its value only.
    psPage->setEnabled(false);
    // Index 9, kPs; the next four adds give kPs2 to kImageWord.
    m_formatPages->addPage(QStringLiteral("PS"), psPage);
    m_formatPages->addPage(QStringLiteral("PS2"), buildPs2Page());
    m_formatPages->addPage(QStringLiteral("EPS"), buildEpsPage());
    m_formatPages->addPage(QStringLiteral("PXL"), buildPxlPage());
    m_formatPages->addPage(Tr("Image Word"), buildImageWordPage());

    auto* formatSheet = new QWidget(this);
    auto* formatLayout = new QVBoxLayout(formatSheet);
    formatLayout->addWidget(m_formatPages);

    m_outerTabs = new QTabWidget(this);
    m_outerTabs->setObjectName(QStringLiteral("PageControl"));
    // Kept so selectFormat and accept can bring this tab to the front before showing a page.
    m_formatTabIndex = m_outerTabs->addTab(formatSheet, Tr("Output Format Settings"));
    m_outerTabs->addTab(buildWatermarkPage(), Tr("Watermark"));

    auto* ok = Button("BitBtnOK", Tr("OK"), this);
    auto* cancel = Button("BitBtnCancel", Tr("Cancel"), this);
    auto* allDefault = Button("BitBtnDefault", Tr("Set All Default"), this);
    ok->setDefault(true);
    // QDialog::accept is virtual, so this connection runs this class's accept, which checks the
    // fields before closing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(allDefault, &QPushButton::clicked, this, &FormGhostScriptSetting::setAllDefault);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(allDefault);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_outerTabs, 1);
    layout->addLayout(buttons);

    // Runs last because it fills every widget built above and then calls the update functions that
    // depend on several of them.
    loadFields();
}

FormGhostScriptSetting::~FormGhostScriptSetting() = default;

bool FormGhostScriptSetting::hasSettings(int formatCode)
{
    // Needs no widgets; it is true exactly for the codes PageOfCode knows.
    return PageOfCode(formatCode) >= 0;
}

bool FormGhostScriptSetting::selectFormat(int formatCode)
{
    const int page = PageOfCode(formatCode);
    if (page < 0)
        return false;
    // The PDF page keeps its General or Security page as last left.
    m_formatPages->showOnly(page);
    m_outerTabs->setCurrentIndex(m_formatTabIndex);
    return true;
}

bool FormGhostScriptSetting::openForFormat(int formatCode)
{
    if (!selectFormat(formatCode))
        return false;
    // Returns true only when OK passed accept's checks; an unknown code returns false without
    // showing the dialog.
    return exec() == QDialog::Accepted;
}

QWidget* FormGhostScriptSetting::buildFileNameGroup(QLineEdit*& edit, const char* editName)
{
    // The group has no parent yet; the caller's layout takes it over. The edit is returned through
    // the reference.
    auto* group = new QGroupBox(Tr("Please Set Output File Name Format, One File Per Page"));
    auto* row = new QHBoxLayout(group);
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(editName));
    auto* before = new QLabel(QStringLiteral("xxx"), group);
    auto* after = new QLabel(Tr(", xxx is source file name without file extension"), group);
    row->addWidget(before);
    row->addWidget(edit);
    row->addWidget(after);
    row->addStretch(1);
    const QString hint = Lines({TrNoop("The format can in fact be more involved than a simple '%d'. "),
                                TrNoop("The format specifier is of a form similar to the C printf format."),
                                TrNoop("Some examples are:"), TrNoop("    xxx-%d.png"),
                                TrNoop("    produces 'xxx-1.png', ... , 'xxx-10.png', ..."), TrNoop("    xxx-%03d.pgm"),
                                TrNoop("    produces 'xxx-001.pgm', ... , 'xxx-010.pgm', ..."), TrNoop("    xxx_p%04d.tiff"),
                                TrNoop("    produces 'xxx_p0001.tiff', ... , 'xxx_p0510.tiff', ... , 'xxx_p5238.tiff'")});
    // The same hint goes on the group, the edit and both labels, so hovering anywhere in the row
    // shows it.
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(edit), static_cast<QWidget*>(before),
                       static_cast<QWidget*>(after)})
        w->setToolTip(hint);
    return group;
}

QWidget* FormGhostScriptSetting::buildRasterPage(RasterPage& page)
{
    const QString title = QString::fromLatin1(page.title);
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);

    // Only the PNM page has this explanatory text above its colour list.
    if (title == QLatin1String("PNM")) {
        layout->addWidget(new QLabel(
            Lines({TrNoop("The PNM (portable network map) family of formats are very simple uncompressed image formats"),
                   TrNoop("commonly used on unix-like systems. They are particularly useful for testing or as input to"),
                   TrNoop("an external conversion utility.")}),
            widget));
    }

    const QByteArray name(page.title);
    // Object names come from the title, for example "ComboBoxTIFFColor" and, below,
    // "SpinEditTIFFResolution".
    page.color = List(("ComboBox" + name + "Color").constData(), page.entries, widget);
    auto* colorGroup = new QGroupBox(Tr(page.colorCaption), widget);
    auto* colorLayout = new QVBoxLayout(colorGroup);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(page.color);
    colorRow->addStretch(1);
    colorLayout->addLayout(colorRow);
    layout->addWidget(colorGroup);

    if (title == QLatin1String("PNG")) {
        // The panel lives inside the colour group; updatePngBackground shows it only while the
        // first PNG entry, pngalpha, is selected.
        m_pngBackgroundPanel = new QWidget(colorGroup);
        m_pngBackgroundPanel->setObjectName(QStringLiteral("PanelPNGTransColor"));
        auto* row = new QHBoxLayout(m_pngBackgroundPanel);
        row->setContentsMargins(0, 0, 0, 0);
        m_pngBackground = List("ComboBoxPNGBKColor",
                               Entries({{"FFFFFF", TrNoop("white color(default)")},
                                        {"FF0000", TrNoop("red color")},
                                        {"000000", TrNoop("black color")},
                                        {"FFFF00", TrNoop("yellow color")},
                                        {"0000FF", TrNoop("blue color")},
                                        {"00ff00", TrNoop("green color")}}),
                               m_pngBackgroundPanel);
        // Editable, so a colour value that is not listed can be typed; SelectValue shows an
        // unknown stored value the same way.
        m_pngBackground->setEditable(true);
        auto* more = new QPushButton(QStringLiteral("..."), m_pngBackgroundPanel);
        more->setMaximumWidth(32);
        row->addWidget(new QLabel(Tr("Background Transparency Color:"), m_pngBackgroundPanel));
        row->addWidget(m_pngBackground);
        row->addWidget(more);
        row->addStretch(1);
        colorLayout->addWidget(m_pngBackgroundPanel);
        // Changing the PNG colour type shows or hides the background panel.
        connect(page.color, &QComboBox::currentIndexChanged, this, &FormGhostScriptSetting::updatePngBackground);
    }

    if (title == QLatin1String("JPEG")) {
        // Made only on the JPEG page, so setAllDefault, loadFields and writeFields need that page
        // in the table.
        m_jpegQuality = Spin("SpinEditJPEGQuality", 0, 100, widget);
        auto* percent = new QLabel(QStringLiteral("%"), widget);
        auto* group = RowGroup(Tr("Please Select JPEG Quality"), {m_jpegQuality, percent}, widget);
        const QString hint = Lines({TrNoop("integer from 0 to 100, default 75"),
                                    TrNoop("Lower values drop more information from the image to "),
                                    TrNoop("achieve higher compression, and therefore have lower "),
                                    TrNoop("quality when reconstituted. ")});
        for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(m_jpegQuality),
                           static_cast<QWidget*>(percent)})
            w->setToolTip(hint);
        layout->addWidget(group);
    }

    // Resolutions from 1 to kRasterResolutionMax dpi.
    page.spin = Spin(("SpinEdit" + name + "Resolution").constData(), 1, kRasterResolutionMax, widget);
    layout->addWidget(RowGroup(Tr("Please Set Resolution"), {ResolutionRow(page.spin, widget)}, widget));
    layout->addWidget(buildFileNameGroup(page.fileName, ("Edit" + name + "FileNameFormat").constData()));

    page.defaults = Button(("ButtonSet" + name + "Default").constData(),
                           TrFormat("Set %s Default", {title}), widget);
    const RasterPage* self = &page;
    connect(page.defaults, &QPushButton::clicked, this, [this, self] {
        // The PNG page's default must also reset its background colour, which
        // RasterPage::setDefault does not know about.
        if (self == &m_raster.front())
            setPngDefault();
        else
            self->setDefault();
    });
    AddDefaultButton(layout, page.defaults);
    return widget;
}

QWidget* FormGhostScriptSetting::buildPdfGeneralPage()
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    // The entry order is default, screen, ebook, printer, prepress; setPdfGeneralDefault picks
    // index 0.
    m_pdfOptimize = List("ComboBoxPDFOptimize",
                         Entries({{"default", TrNoop("selects output intended to be useful across a wide variety of uses, "
                                              "possibly at the expense of a larger output file. ")},
                                  {"screen", TrNoop("selects low-resolution output similar to the Acrobat Distiller "
                                             "\"Screen Optimized\" setting.")},
                                  {"ebook", TrNoop("selects medium-resolution output similar to the Acrobat Distiller "
                                            "\"eBook\" setting.")},
                                  {"printer", TrNoop("selects output similar to the Acrobat Distiller \"Print Optimized\" "
                                              "setting.")},
                                  {"prepress", TrNoop("selects output similar to Acrobat Distiller \"Prepress Optimized\" "
                                               "setting.")}}),
                         widget);
    QStringList optimizeHint{Tr("Presets the \"distiller parameters\" to one of four predefined settings:")};
    // Lists screen, ebook, printer and prepress first and default last, each as its full
    // "value=description" text.
    for (int i : {1, 2, 3, 4, 0})
        optimizeHint.append(QStringLiteral("    * ") + m_pdfOptimize->itemText(i));
    auto* optimizeLabel = new QLabel(Tr("Optimize PDF for:"), widget);
    for (QWidget* w : {static_cast<QWidget*>(optimizeLabel), static_cast<QWidget*>(m_pdfOptimize)})
        w->setToolTip(optimizeHint.join(u'\n'));
    form->addRow(optimizeLabel, m_pdfOptimize);

    // Index 2, "1.4", is the default; 1.2 and 1.3 hide the 128-bit choice through
    // updateCompatibility.
    m_pdfCompatibility = List("ComboBoxPDFCompatibility",
                              Entries({{"1.2", TrNoop("Acrobat 3-and-later compatible")},
                                       {"1.3", TrNoop("Acrobat 4-and-later compatible")},
                                       {"1.4", TrNoop("Acrobat 5-and-later compatible")},
                                       {"1.5", TrNoop("Acrobat 6-and-later compatible")}}),
                              widget);
    m_pdfCompatibility->setToolTip(Lines({TrNoop("Select compatibility mode - i.e."), TrNoop("which PDF version to convert to")}));
    form->addRow(Tr("Compatibility:"), m_pdfCompatibility);
    connect(m_pdfCompatibility, &QComboBox::currentIndexChanged, this, &FormGhostScriptSetting::updateCompatibility);

    m_pdfAutoRotation = List("ComboBoxPDFAutoRotation",
                             Entries({{"PageByPage", TrNoop("Page by Page")}, {"All", TrNoop("All in same direction")},
                                      {"None", TrNoop("None")}}),
                             widget);
    m_pdfAutoRotation->setToolTip(
        Lines({TrNoop("Auto rotation orient pages"), TrNoop("according to the predominant"), TrNoop("text orientation")}));
    form->addRow(Tr("Auto rotation:"), m_pdfAutoRotation);

    m_pdfArchive = List("ComboBoxPDFArchive",
                        Entries({{"off", TrNoop("No archival PDF")},
                                 {"1b", TrNoop("PDF/A-1b")},
                                 {"2b", TrNoop("PDF/A-2b")},
                                 {"3b", TrNoop("PDF/A-3b")}}),
                        widget);
    m_pdfArchive->setToolTip(Tr("PDF/A for long-term archiving: every font embedded, colours in sRGB.\n"
                                "A PDF/A file can not be encrypted."));
    form->addRow(Tr("Archival PDF:"), m_pdfArchive);
    connect(m_pdfArchive, &QComboBox::currentIndexChanged, this, &FormGhostScriptSetting::updateArchive);

    // Starts at 72 dpi; the default set by setPdfGeneralDefault is 720.
    m_pdfResolution = Spin("SpinEditPDFResolution", 72, 4000, widget);
    auto* resolutionLabel = new QLabel(Tr("Resolution:"), widget);
    const QString resolutionHint =
        Lines({TrNoop("Sets the resolution for pattern fills and for fonts that must be converted to bitmaps."),
               TrNoop("The default internal resolution for pdfwrite is 720dpi. ")});
    resolutionLabel->setToolTip(resolutionHint);
    m_pdfResolution->setToolTip(resolutionHint);
    form->addRow(resolutionLabel, ResolutionRow(m_pdfResolution, widget));

    m_pdfEmbedAllFonts = CheckBox("CheckBoxPDFEmbedAllFonts", "Embed all fonts", widget);
    // The empty label puts the check box in the field column.
    form->addRow(QString(), m_pdfEmbedAllFonts);

    auto* defaults = Button("ButtonSetPDFGeneralDefault", Tr("Set PDF General Default"), widget);
    connect(defaults, &QPushButton::clicked, this, &FormGhostScriptSetting::setPdfGeneralDefault);
    AddDefaultButton(layout, defaults);
    return widget;
}

QWidget* FormGhostScriptSetting::buildPdfSecurityPage()
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);

    m_useSecurity = CheckBox("CheckBoxUseSecurity", "Use Security", widget);
    m_pdfArchiveNote = new QLabel(Tr("A PDF/A file can not be encrypted: security is off while Archival PDF is chosen."),
                                  widget);
    m_pdfArchiveNote->setObjectName(QStringLiteral("LabelPDFArchiveNote"));
    layout->addWidget(m_useSecurity);
    layout->addWidget(m_pdfArchiveNote);
    connect(m_useSecurity, &QCheckBox::toggled, this, &FormGhostScriptSetting::updateSecurityGroups);
    // Both slots run on each toggle: one shows or hides the groups, the other may disable the box
    // while an archival format is chosen.
    connect(m_useSecurity, &QCheckBox::toggled, this, &FormGhostScriptSetting::updateArchive);

    auto* keyGroup = new QGroupBox(Tr("Please Set Encryption Key Length (in bits)"), widget);
    auto* keyLayout = new QVBoxLayout(keyGroup);
    // The two radio buttons share keyGroup as parent, so Qt makes them exclusive.
    m_encryption40 = new QRadioButton(Tr("Low (40 Bit - Adobe Acrobat 3.0 and above)"), keyGroup);
    m_encryption40->setObjectName(QStringLiteral("RadioButtonPDFEncryption40"));
    m_encryption128 = new QRadioButton(Tr("High (128 Bit - Adobe Acrobat 5.0 and above)"), keyGroup);
    m_encryption128->setObjectName(QStringLiteral("RadioButtonPDFEncryption128"));
    keyLayout->addWidget(m_encryption40);
    keyLayout->addWidget(m_encryption128);

    auto* passwordGroup = new QGroupBox(Tr("Please Set Password"), widget);
    auto* passwordLayout = new QGridLayout(passwordGroup);
    m_openPasswordBox = CheckBox("CheckBoxPDFOpenPassword", "Password required to open document", passwordGroup);
    m_changePasswordBox =
        CheckBox("CheckBoxPDFChangePassword", "Password required to change permissions and passwords", passwordGroup);
    m_openPassword = new QLineEdit(passwordGroup);
    m_openPassword->setObjectName(QStringLiteral("EditPDFOpenPassword"));
    m_changePassword = new QLineEdit(passwordGroup);
    m_changePassword->setObjectName(QStringLiteral("EditPDFChangePassword"));
    for (QLineEdit* edit : {m_openPassword, m_changePassword}) {
        // Passwords are masked; updatePasswordFields shows each edit only while its box is ticked.
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(160);
    }
    passwordLayout->addWidget(m_openPasswordBox, 0, 0);
    passwordLayout->addWidget(m_openPassword, 0, 1);
    passwordLayout->addWidget(m_changePasswordBox, 1, 0);
    passwordLayout->addWidget(m_changePassword, 1, 1);
    passwordLayout->setColumnStretch(2, 1);
    connect(m_openPasswordBox, &QCheckBox::toggled, this, &FormGhostScriptSetting::updatePasswordFields);
    connect(m_changePasswordBox, &QCheckBox::toggled, this, &FormGhostScriptSetting::updatePasswordFields);

    auto* disallowGroup = new QGroupBox(Tr("Disallow User to"), widget);
    auto* disallowLayout = new QGridLayout(disallowGroup);
    m_noPrint = CheckBox("CheckBoxPDFNoPrintDoc", "Print the document", disallowGroup);
    m_noModify = CheckBox("CheckBoxPDFNoModifyDoc", "Modify the document", disallowGroup);
    m_noCopy = CheckBox("CheckBoxPDFNoCopy", "Copy text and images", disallowGroup);
    m_noModifyComment = CheckBox("CheckBoxPDFNoModifyComment", "Modify comments", disallowGroup);
    disallowLayout->addWidget(m_noPrint, 0, 0);
    disallowLayout->addWidget(m_noModify, 0, 1);
    disallowLayout->addWidget(m_noCopy, 1, 0);
    disallowLayout->addWidget(m_noModifyComment, 1, 1);

    auto* allowGroup = new QGroupBox(Tr("Enhanced Permissions (128 Bit only)"), widget);
    auto* allowLayout = new QGridLayout(allowGroup);
    m_allowPrintLowRes = CheckBox("CheckBoxPDFAllowPrint", "Allow Printing in low resolution", allowGroup);
    m_allowFill = CheckBox("CheckBoxPDFAllowFill", "Allow filling in form fields", allowGroup);
    m_allowScreen = CheckBox("CheckBoxPDFAllowScreen", "Allow screen readers", allowGroup);
    m_allowChange = CheckBox("CheckBoxPDFAllowChange", "Allow changes to the assembly", allowGroup);
    allowLayout->addWidget(m_allowPrintLowRes, 0, 0);
    allowLayout->addWidget(m_allowFill, 0, 1);
    allowLayout->addWidget(m_allowScreen, 1, 0);
    allowLayout->addWidget(m_allowChange, 1, 1);

    // These four groups are shown or hidden together by updateSecurityGroups.
    m_securityGroups = {keyGroup, passwordGroup, disallowGroup, allowGroup};
    for (QGroupBox* group : m_securityGroups)
        layout->addWidget(group);

    auto* defaults = Button("ButtonSetPDFSecurityDefault", Tr("Set PDF Security Default"), widget);
    connect(defaults, &QPushButton::clicked, this, &FormGhostScriptSetting::setPdfSecurityDefault);
    AddDefaultButton(layout, defaults);
    return widget;
}

QWidget* FormGhostScriptSetting::buildLanguagePage(QComboBox*& combo, const char* comboName,
                                                   const char* buttonName, const char* buttonCaption,
                                                   QPushButton*& defaultButton)
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    // Index 2 is "2", the level both default handlers select.
    combo = List(comboName, Entries({{"1", nullptr}, {"1.5", nullptr}, {"2", TrNoop("default is 2")}, {"3", nullptr}}),
                 widget);
    auto* label = new QLabel(Tr("Language Level:"), widget);
    const QString hint = Lines({TrNoop("Set the language level of the generated file. Language level 1.5 is language "
                                "level 1 with color extensions."),
                                TrNoop("Currently language level 3 generates the same PostScript as 2. ")});
    label->setToolTip(hint);
    combo->setToolTip(hint);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(combo);
    row->addStretch(1);
    layout->addLayout(row);
    // Returned through defaultButton unconnected; each caller connects its own default.
    defaultButton = Button(buttonName, Tr(buttonCaption), widget);
    AddDefaultButton(layout, defaultButton);
    return widget;
}

QWidget* FormGhostScriptSetting::buildPs2Page()
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(new QLabel(Tr("PostScript level 2 output has no settings."), widget));
    layout->addStretch(1);
    return widget;
}

QWidget* FormGhostScriptSetting::buildEpsPage()
{
    QPushButton* defaults = nullptr;
    QWidget* widget =
        buildLanguagePage(m_epsLanguage, "ComboBoxEPSLang", "ButtonSetEPSDefault", "Set EPS Default", defaults);
    // An EPS file holds one page, so EPS is written one file per page too.
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    // The layout holds the language row at 0, the stretch at 1 and the button row at 2, so
    // inserting at 1 puts the file name group under the language row and above the stretch.
    layout->insertWidget(1, buildFileNameGroup(m_epsFileNameFormat, "EditEPSFileNameFormat"));
    connect(defaults, &QPushButton::clicked, this, &FormGhostScriptSetting::setEpsDefault);
    return widget;
}

QWidget* FormGhostScriptSetting::buildPxlPage()
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    // Index 1, pxlcolor, is the default set below and in setAllDefault.
    m_pxlColor = List("ComboBoxPXLColor", Entries({{"pxlmono", nullptr}, {"pxlcolor", nullptr}}), widget);
    layout->addWidget(RowGroup(Tr("Please Select PXL Color Type"), {m_pxlColor}, widget));
    m_pxlCompress = List("ComboBoxPXLCompress",
                         Entries({{"1", TrNoop("RLE Compress (default)")}, {"3", TrNoop("DeltaRow Compress")}}), widget);
    m_pxlCompress->setToolTip(Lines({TrNoop("1=RLE Compress"), TrNoop("3=DeltaRow Compress")}));
    auto* compressGroup = RowGroup(Tr("Please Select Compress Mode"), {m_pxlCompress}, widget);
    compressGroup->setToolTip(Lines({TrNoop("Set the compression algorithm used for bitmap graphics. "),
                                     TrNoop("RLE=1, DeltaRow=3. (JPEG=2 is unimplemented) ")}));
    layout->addWidget(compressGroup);
    auto* defaults = Button("ButtonSetPXLDefault", Tr("Set PXL Default"), widget);
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_pxlColor->setCurrentIndex(1);
        m_pxlCompress->setCurrentIndex(0);
    });
    AddDefaultButton(layout, defaults);
    return widget;
}

QWidget* FormGhostScriptSetting::buildImageWordPage()
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    m_imageWordResolution = Spin("SpinEditImageWordResolution", 1, kRasterResolutionMax, widget);
    layout->addWidget(RowGroup(Tr("Please Set Resolution"), {ResolutionRow(m_imageWordResolution, widget)}, widget));
    auto* defaults = Button("ButtonSetImageWordDefault", Tr("Set Image Word Default"), widget);
    // 150 dpi, the same default as the raster pages.
    connect(defaults, &QPushButton::clicked, this, [this] { m_imageWordResolution->setValue(150); });
    AddDefaultButton(layout, defaults);
    return widget;
}

QWidget* FormGhostScriptSetting::buildWatermarkPage()
{
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    // Editable with no items, so the text is set and read as typed text.
    m_watermarkText = List("ComboBoxWatermarkString", {}, widget);
    m_watermarkText->setEditable(true);
    m_watermarkText->setMinimumContentsLength(30);
    form->addRow(Tr("Watermark String:"), m_watermarkText);

    // Not editable; its items come only from loadFields, setWatermarkDefault and chooseFont.
    m_watermarkFont = List("ComboBoxWaterFontName", {}, widget);
    auto* fontButton = Button("ButtonWatermarkFont", QStringLiteral("..."), widget);
    fontButton->setMaximumWidth(32);
    connect(fontButton, &QPushButton::clicked, this, &FormGhostScriptSetting::chooseFont);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_watermarkFont);
    fontRow->addWidget(fontButton);
    fontRow->addStretch(1);
    form->addRow(Tr("Font Name:"), fontRow);

    m_watermarkSize = Spin("SpinEditWatermarkFontSize", 1, 1000, widget);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_watermarkSize);
    sizeRow->addStretch(1);
    form->addRow(Tr("Font Size:"), sizeRow);

    // A button that serves as a colour swatch; setWatermarkColor paints it, and a click opens the
    // colour picker.
    m_watermarkColorPanel = Button("PanelWatermarkFontColor", QString(), widget);
    m_watermarkColorPanel->setFixedSize(64, 22);
    m_watermarkColorPanel->setToolTip(Tr("Click to choose the colour"));
    connect(m_watermarkColorPanel, &QPushButton::clicked, this, &FormGhostScriptSetting::chooseColor);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_watermarkColorPanel);
    colorRow->addStretch(1);
    form->addRow(Tr("Font Color:"), colorRow);

    auto* defaults = Button("ButtonSetWatermarkDefault", Tr("Set Watermark Default"), widget);
    connect(defaults, &QPushButton::clicked, this, &FormGhostScriptSetting::setWatermarkDefault);
    AddDefaultButton(layout, defaults);
    return widget;
}

void FormGhostScriptSetting::setPngDefault()
{
    // Sets the colour type to index 1, png16m, and the background to index 0, white.
    m_raster.front().setDefault();
    m_pngBackground->setCurrentIndex(0);
    // Called directly, because setCurrentIndex emits its signal only when the index changes.
    updatePngBackground();
}

void FormGhostScriptSetting::setEpsDefault()
{
    // Index 2 is language level "2".
    m_epsLanguage->setCurrentIndex(2);
    m_epsFileNameFormat->setText(QStringLiteral("-%02d.eps"));
}

void FormGhostScriptSetting::setPdfGeneralDefault()
{
    // Each setter emits only on a change, so the two updates at the end are called directly. With
    // index 2, "1.4", the 128-bit choice is visible again.
    m_pdfOptimize->setCurrentIndex(0);
    m_pdfResolution->setValue(720);
    m_pdfAutoRotation->setCurrentIndex(0);
    m_pdfCompatibility->setCurrentIndex(2);
    m_pdfArchive->setCurrentIndex(0);
    m_pdfEmbedAllFonts->setChecked(true);
    updateCompatibility();
    updateArchive();
}

void FormGhostScriptSetting::setPdfSecurityDefault()
{
    // toggled fires only on a change, so the three updates below are called directly to match the
    // new states.
    m_useSecurity->setChecked(false);
    m_encryption40->setChecked(true);
    m_openPasswordBox->setChecked(false);
    m_openPassword->clear();
    m_changePasswordBox->setChecked(true);
    m_changePassword->clear();
    m_noPrint->setChecked(false);
    m_noModify->setChecked(true);
    m_noCopy->setChecked(true);
    m_noModifyComment->setChecked(false);
    for (QCheckBox* box : {m_allowPrintLowRes, m_allowFill, m_allowScreen, m_allowChange})
        box->setChecked(false);
    updateSecurityGroups();
    updatePasswordFields();
    updateArchive();
}

void FormGhostScriptSetting::setWatermarkDefault()
{
    m_watermarkText->setEditText(QString());
    // The font list goes back to Arial alone, and red is later stored as "255" by ValueOfColor.
    m_watermarkFont->clear();
    m_watermarkFont->addItem(QStringLiteral("Arial"));
    m_watermarkFont->setCurrentIndex(0);
    m_watermarkSize->setValue(48);
    setWatermarkColor(Qt::red);
}

void FormGhostScriptSetting::setAllDefault()
{
    // setPngDefault handles entry 0, so the loop starts at 1.
    setPngDefault();
    for (std::size_t i = 1; i < m_raster.size(); ++i)
        m_raster[i].setDefault();
    // The JPEG page's own default leaves the quality; "all" includes it.
    m_jpegQuality->setValue(75);
    m_psLanguage->setCurrentIndex(2);
    setEpsDefault();
    m_pxlColor->setCurrentIndex(1);
    m_pxlCompress->setCurrentIndex(0);
    setPdfGeneralDefault();
    setPdfSecurityDefault();
    setWatermarkDefault();
    m_imageWordResolution->setValue(150);
}

void FormGhostScriptSetting::updatePngBackground()
{
    // Visible only for the first PNG entry, pngalpha.
    m_pngBackgroundPanel->setVisible(m_raster.front().color->currentIndex() == 0);
}

void FormGhostScriptSetting::updateSecurityGroups()
{
    for (QGroupBox* group : m_securityGroups)
        group->setVisible(m_useSecurity->isChecked());
}

void FormGhostScriptSetting::updatePasswordFields()
{
    m_openPassword->setVisible(m_openPasswordBox->isChecked());
    m_changePassword->setVisible(m_changePasswordBox->isChecked());
}

void FormGhostScriptSetting::updateCompatibility()
{
    // 128-bit keys need PDF 1.4 or later.
    if (OldPdfLevel(m_pdfCompatibility->currentText())) {
        m_encryption40->setChecked(true);
        m_encryption128->setVisible(false);
    } else {
        m_encryption128->setVisible(true);
    }
}

void FormGhostScriptSetting::updateArchive()
{
    // Ghostscript can not encrypt a PDF/A file. A ticked box stays enabled
    // so the user can untick it.
    const bool archive = SelectedValue(m_pdfArchive) != QLatin1String("off");
    // For example, with "1b" chosen and the box unticked, the box is disabled; with it ticked, the
    // box stays enabled. Since this also runs on the box's toggled signal, unticking it then
    // disables it.
    m_useSecurity->setEnabled(!archive || m_useSecurity->isChecked());
    m_pdfArchiveNote->setVisible(archive);
}

void FormGhostScriptSetting::setWatermarkColor(const QColor& color)
{
    m_watermarkColor = color;
    // color.name() gives "#rrggbb", for example "#ff0000" for red.
    m_watermarkColorPanel->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

void FormGhostScriptSetting::chooseFont()
{
    // The dialog starts from the current font name and size.
    const QFont initial(m_watermarkFont->currentText(), m_watermarkSize->value());
    const std::optional<QFont> font = pickFont(initial);
    if (!font)
        return;
    // Added at the end even when listed already: the list records choices.
    m_watermarkFont->addItem(font->family());
    m_watermarkFont->setCurrentIndex(m_watermarkFont->count() - 1);
    // A font set in pixels reports a point size of -1, so the size field is then left alone.
    if (font->pointSize() > 0)
        m_watermarkSize->setValue(font->pointSize());
}

void FormGhostScriptSetting::chooseColor()
{
    // A cancelled dialog leaves the colour unchanged.
    if (const std::optional<QColor> color = pickColor(m_watermarkColor))
        setWatermarkColor(*color);
}

void FormGhostScriptSetting::loadFields()
{
    const G& s = m_settings;
    for (RasterPage& page : m_raster) {
        SelectValue(page.color, s.*page.device);
        // Text that is not a number reads as 0, which the spin box clamps to its minimum, for
        // example 1 dpi.
        page.spin->setValue((s.*page.resolution).toInt());
        page.fileName->setText(s.*page.fileNameFormat);
    }
    // Clearing the selection first means a value not in the list shows only as typed text, not
    // next to the old entry.
    m_pngBackground->setCurrentIndex(-1);
    SelectValue(m_pngBackground, s.pngBackground);
    m_jpegQuality->setValue(s.jpegQuality.toInt());
    SelectValue(m_psLanguage, s.psLanguageLevel);
    SelectValue(m_epsLanguage, s.epsLanguageLevel);
    m_epsFileNameFormat->setText(s.epsFileNameFormat);
    SelectValue(m_pxlColor, s.pxlDevice);
    SelectValue(m_pxlCompress, s.pxlCompress);

    SelectValue(m_pdfOptimize, s.pdfOptimize);
    SelectValue(m_pdfCompatibility, s.pdfCompatibility);
    SelectValue(m_pdfAutoRotation, s.pdfAutoRotate);
    SelectValue(m_pdfArchive, s.pdfArchive);
    m_pdfResolution->setValue(s.pdfResolution.toInt());
    m_pdfEmbedAllFonts->setChecked(s.pdfEmbedAllFonts);

    m_useSecurity->setChecked(s.useSecurity);
    (s.encryption128 ? m_encryption128 : m_encryption40)->setChecked(true);
    m_openPasswordBox->setChecked(s.useOpenPassword);
    m_openPassword->setText(s.openPassword);
    m_changePasswordBox->setChecked(s.useChangePassword);
    m_changePassword->setText(s.changePassword);
    m_noPrint->setChecked(s.noPrint);
    m_noModify->setChecked(s.noModify);
    m_noCopy->setChecked(s.noCopy);
    m_noModifyComment->setChecked(s.noModifyComment);
    m_allowPrintLowRes->setChecked(s.allowPrintLowRes);
    m_allowFill->setChecked(s.allowFill);
    m_allowScreen->setChecked(s.allowScreen);
    m_allowChange->setChecked(s.allowChange);

    m_imageWordResolution->setValue(s.imageDocumentResolution.toInt());

    m_watermarkText->setEditText(s.watermarkText);
    // The list is Arial plus the stored font when it differs, and the last item is selected. For
    // example "Times" gives Arial, Times and selects index 1.
    m_watermarkFont->clear();
    m_watermarkFont->addItem(QStringLiteral("Arial"));
    if (s.watermarkFontName != QLatin1String("Arial"))
        m_watermarkFont->addItem(s.watermarkFontName);
    m_watermarkFont->setCurrentIndex(m_watermarkFont->count() - 1);
    m_watermarkSize->setValue(s.watermarkFontSize.toInt());
    // The stored value is a number in ColorOfValue's byte order.
    setWatermarkColor(ColorOfValue(s.watermarkFontColor));

    // These run last because the setters above emit only on a change, and several of them read
    // more than one field.
    updatePngBackground();
    updateSecurityGroups();
    updatePasswordFields();
    updateCompatibility();
    updateArchive();
}

void FormGhostScriptSetting::writeFields(GhostscriptSettings& s) const
{
    for (const RasterPage& page : m_raster) {
        // Stores only the value part of each entry, so descriptions never reach the settings.
        s.*page.device = SelectedValue(page.color);
        s.*page.resolution = QString::number(page.spin->value());
        s.*page.fileNameFormat = page.fileName->text();
    }
    // For typed text the whole text up to any "=" is stored.
    s.pngBackground = SelectedValue(m_pngBackground);
    s.jpegQuality = QString::number(m_jpegQuality->value());
    s.psLanguageLevel = SelectedValue(m_psLanguage);
    s.epsLanguageLevel = SelectedValue(m_epsLanguage);
    s.epsFileNameFormat = m_epsFileNameFormat->text();
    s.pxlDevice = SelectedValue(m_pxlColor);
    s.pxlCompress = SelectedValue(m_pxlCompress);

    s.pdfOptimize = SelectedValue(m_pdfOptimize);
    s.pdfCompatibility = SelectedValue(m_pdfCompatibility);
    s.pdfAutoRotate = SelectedValue(m_pdfAutoRotation);
    s.pdfArchive = SelectedValue(m_pdfArchive);
    s.pdfResolution = QString::number(m_pdfResolution->value());
    s.pdfEmbedAllFonts = m_pdfEmbedAllFonts->isChecked();

    s.useSecurity = m_useSecurity->isChecked();
    s.encryption128 = m_encryption128->isChecked();
    s.useOpenPassword = m_openPasswordBox->isChecked();
    s.openPassword = m_openPassword->text();
    s.useChangePassword = m_changePasswordBox->isChecked();
    s.changePassword = m_changePassword->text();
    s.noPrint = m_noPrint->isChecked();
    s.noModify = m_noModify->isChecked();
    s.noCopy = m_noCopy->isChecked();
    s.noModifyComment = m_noModifyComment->isChecked();
    s.allowPrintLowRes = m_allowPrintLowRes->isChecked();
    s.allowFill = m_allowFill->isChecked();
    s.allowScreen = m_allowScreen->isChecked();
    s.allowChange = m_allowChange->isChecked();

    s.imageDocumentResolution = QString::number(m_imageWordResolution->value());

    // For the editable list this is the typed text.
    s.watermarkText = m_watermarkText->currentText();
    s.watermarkFontName = m_watermarkFont->currentText();
    s.watermarkFontSize = QString::number(m_watermarkSize->value());
    s.watermarkFontColor = ValueOfColor(m_watermarkColor);
}

// Returns the first problem found and sets pageIndex to the page that shows it; an empty message
// means accept may go on. Raster pages are checked in table order, then EPS, then PDF. For example
// a TIFF pattern "-page.tif" has no "%", so pageIndex becomes 1 and the message names TIFF.
QString FormGhostScriptSetting::refusal(const GhostscriptSettings& candidate, int& pageIndex) const
{
    // Without a page number every page would overwrite the first.
    for (std::size_t i = 0; i < m_raster.size(); ++i) {
        if (!(candidate.*m_raster[i].fileNameFormat).contains(u'%')) {
            pageIndex = int(i);
            return TrFormat("The %s output file name format needs a page number such as %02d.",
                            {QString::fromLatin1(m_raster[i].title)});
        }
    }
    if (!candidate.epsFileNameFormat.contains(u'%')) {
        pageIndex = kEps;
        return TrFormat("The %s output file name format needs a page number such as %02d.", {QStringLiteral("EPS")});
    }
    // Set before the last two checks so any PDF or combined message shows the PDF page.
    pageIndex = kPdf;
    if (candidate.useSecurity && candidate.pdfArchive != QLatin1String("off"))
        return Tr("A PDF/A file can not be encrypted. Turn off \"Use Security\" or choose no Archival PDF.");
    return CheckSettingsTogether(candidate);
}

void FormGhostScriptSetting::accept()
{
    // Works on a copy, so a refused OK leaves m_settings as it was.
    GhostscriptSettings candidate = m_settings;
    writeFields(candidate);
    int pageIndex = -1;
    const QString message = refusal(candidate, pageIndex);
    if (!message.isEmpty()) {
        // Narrows the row to the failing page's button, as selectFormat does, and brings its tab
        // to the front.
        m_formatPages->showOnly(pageIndex);
        m_outerTabs->setCurrentIndex(m_formatTabIndex);
        showWarning(message);
        return;
    }
    // The copy replaces the settings and Rebuild is called only after every check passed;
    // QDialog::accept then closes with Accepted.
    m_settings = candidate;
    m_settings.Rebuild();
    QDialog::accept();
}

}  // namespace sw
