/*
 * GhostscriptSettings turns its public fields into one Ghostscript option text per format code,
 * plus watermark lines. Rebuild caches a text for each code in kCodes and the watermark lines, and
 * FormatOptionText reads only those caches. A field changed after the last Rebuild therefore has
 * no effect until Rebuild runs again. SetAllDefault resets the fields but keeps the cached texts.
 */
#include "gspipe/FormatSettings.h"

#include "gspipe/GhostscriptArgs.h"

namespace sw {

namespace {

// CR LF separates the lines of an option text.
const QString kCrLfText = QStringLiteral("\r\n");

// Codes that have settings: the thirteen catalogue formats and the image
// document (-13).
const int kCodes[] = {-1, -5, -6, -7, -8, -9, -10, -11, -12, -13, -15, -16, -17, -18};

QString PageFormat(const QString& fileNameFormat)
{
    // The page-name pattern goes on its own line: "%d.png" becomes CR LF then
    // "filenameformat=%d.png".
    return kCrLfText + QStringLiteral("filenameformat=") + fileNameFormat;
}

QString RasterText(const QString& device, const QString& resolution, const QString& fileNameFormat)
{
    // Device "tiff24nc", resolution "300" and format "%d.tif" give " -sDEVICE=tiff24nc -r300 "
    // followed by CR LF and "filenameformat=%d.tif".
    return QStringLiteral(" -sDEVICE=") + device + QStringLiteral(" -r") + resolution
           + QStringLiteral(" ") + PageFormat(fileNameFormat);
}

// The fax devices write bare fax data; the ".tif" destination needs the
// same compression inside a TIFF file.
QString FaxTiffDevice(const QString& device)
{
    if (device == QLatin1String("faxg3") || device == QLatin1String("faxg32d")
        || device == QLatin1String("faxg4"))
        return QStringLiteral("tiff") + device.mid(3);
    return device;
}

}  // namespace

GhostscriptSettings::GhostscriptSettings()
{
    // Builds the caches at once, so FormatOptionText works on a fresh object.
    Rebuild();
}

void GhostscriptSettings::SetAllDefault()
{
    // Only the fields: conversions keep the texts of the last Rebuild().
    const QHash<int, QString> texts = m_optionTexts;
    const QString watermark = m_watermarkLines;
    *this = GhostscriptSettings(NoBuild{});
    m_optionTexts = texts;
    m_watermarkLines = watermark;
}

void GhostscriptSettings::Rebuild()
{
    // 128-bit keys need PDF 1.4; older compatibility levels force 40 bits.
    if (pdfCompatibility.startsWith(QLatin1String("1.2"))
        || pdfCompatibility.startsWith(QLatin1String("1.3")))
        encryption128 = false;
    // Rebuilt from scratch, so only the codes in kCodes are present afterwards.
    m_optionTexts.clear();
    for (int code : kCodes)
        m_optionTexts.insert(code, optionText(code));
    m_watermarkLines = WatermarkOptions();
}

bool GhostscriptSettings::uses128Bit() const
{
    // Checks the level again, since encryption128 may be set after Rebuild ran.
    return encryption128 && !pdfCompatibility.startsWith(QLatin1String("1.2"))
           && !pdfCompatibility.startsWith(QLatin1String("1.3"));
}

QString GhostscriptSettings::FormatOptionText(int code) const
{
    const auto it = m_optionTexts.constFind(code);
    if (it == m_optionTexts.constEnd())
        return {};
    // Code -1 gives "ghostscript=" followed by its cached text, then CR LF and the watermark lines
    // when a watermark is set. A code with no cached text gives an empty string, with no
    // watermark.
    QString text = QStringLiteral("ghostscript=") + it.value();
    if (!m_watermarkLines.isEmpty())
        text += kCrLfText + m_watermarkLines;
    return text;
}

int GhostscriptSettings::PdfPermissions() const
{
    // Starts at 192, adds 4, 8, 16 and 32 for allowed printing, changing, copying and comments,
    // then takes off 256. With everything allowed: 192 + 60 - 256 = -4; with nothing allowed: -64.
    int value = 192;
    if (!noPrint)
        value += 4;
    if (!noModify)
        value += 8;
    if (!noCopy)
        value += 16;
    if (!noModifyComment)
        value += 32;
    value -= 256;
    if (!uses128Bit())
        return value;
    // With 128-bit keys, forbidden fill, screen and change add 1, 2 and 4 to the mask and
    // low-resolution printing adds 8. Each unit takes off a further 256: all allowed with
    // allowPrintLowRes set gives mask 8 and -4 - 2048 = -2052.
    int mask = 0;
    if (!allowFill)
        mask += 1;
    if (!allowScreen)
        mask += 2;
    if (!allowChange)
        mask += 4;
    if (allowPrintLowRes)
        mask += 8;
    return value - 256 * mask;
}

QString GhostscriptSettings::WatermarkOptions() const
{
    // No text means no watermark lines at all; font name, size and colour are then ignored.
    if (watermarkText.isEmpty())
        return {};
    // Four lines joined by CR LF, with no trailing break.
    return QStringList{QStringLiteral("watermarkstring=") + watermarkText,
                       QStringLiteral("watermarkfontname=") + watermarkFontName,
                       QStringLiteral("watermarkfontsize=") + watermarkFontSize,
                       QStringLiteral("watermarkfontcolor=") + watermarkFontColor}
        .join(kCrLfText);
}

QString GhostscriptSettings::optionText(int code) const
{
    switch (code) {
    case -1: {
        // pdfOptimize "default", compatibility "1.5", rotation "PageByPage", resolution "720" and
        // embedded fonts give " -sDEVICE=pdfwrite -dPDFSETTINGS=/default -dCompatibilityLevel=1.5
        // -dAutoRotatePages=/PageByPage -r720 -dEmbedAllFonts=true".
        QString t = QStringLiteral(" -sDEVICE=pdfwrite -dPDFSETTINGS=/") + pdfOptimize
                    + QStringLiteral(" -dCompatibilityLevel=") + pdfCompatibility
                    + QStringLiteral(" -dAutoRotatePages=/") + pdfAutoRotate + QStringLiteral(" -r")
                    + pdfResolution
                    + (pdfEmbedAllFonts ? QStringLiteral(" -dEmbedAllFonts=true")
                                        : QStringLiteral(" -dEmbedAllFonts=false"));
        // PDF/A: Ghostscript's archival mode, colours in sRGB (the output
        // intent is added when it runs), and every font embedded.
        if (pdfArchive != QLatin1String("off"))
            t += QStringLiteral(" -dPDFA=") + pdfArchive.left(1)
                 + QStringLiteral(" -dPDFACompatibilityPolicy=1 -sColorConversionStrategy=RGB -dEmbedAllFonts=true");
        if (useSecurity) {
            // Revision 3 with 128-bit keys, otherwise revision 2 with 40-bit keys.
            t += uses128Bit() ? QStringLiteral(" -dEncryptionR=3 -dKeyLength=128")
                              : QStringLiteral(" -dEncryptionR=2 -dKeyLength=40");
            // Quoted when needed, so a password with a blank stays one word.
            if (useOpenPassword)
                t += u' ' + QuoteOptionWord(QStringLiteral("-sUserPassword=") + openPassword);
            if (useChangePassword)
                t += u' ' + QuoteOptionWord(QStringLiteral("-sOwnerPassword=") + changePassword);
            t += QStringLiteral(" -dPermissions=") + QString::number(PdfPermissions());
        }
        return t;
    }
    case -5:  // Ghostscript 10 writes PostScript with ps2write only.
        return QStringLiteral(" -sDEVICE=ps2write -dLanguageLevel=") + psLanguageLevel
               + QStringLiteral(" ");
    case -15:
        return QStringLiteral(" -sDEVICE=ps2write ");
    case -16:  // An EPS holds one page: one file per page.
        return QStringLiteral(" -sDEVICE=eps2write -dLanguageLevel=") + epsLanguageLevel
               + QStringLiteral(" ") + PageFormat(epsFileNameFormat);
    case -18:
        return QStringLiteral(" -sDEVICE=") + pxlDevice + QStringLiteral(" -dCompressMode=")
               + pxlCompress + QStringLiteral(" ");
    case -6: {
        QString t = QStringLiteral(" -sDEVICE=") + pngDevice;
        // The background, which follows "16#", is only added for pngalpha; the text then has two
        // blanks before -r.
        if (pngDevice == QLatin1String("pngalpha"))
            t += QStringLiteral(" -dBackgroundColor=16#") + pngBackground + QStringLiteral(" ");
        return t + QStringLiteral(" -r") + pngResolution + QStringLiteral(" ")
               + PageFormat(pngFileNameFormat);
    }
    case -7:
        return QStringLiteral(" -sDEVICE=") + jpegDevice + QStringLiteral(" -r") + jpegResolution
               + QStringLiteral(" -dJPEGQ=") + jpegQuality + QStringLiteral(" ")
               + PageFormat(jpegFileNameFormat);
    case -10:
        return RasterText(tiffDevice, tiffResolution, tiffFileNameFormat);
    case -17:
        // The fax code writes through the matching TIFF device, so the ".tif" destination holds a
        // TIFF file.
        return RasterText(FaxTiffDevice(faxDevice), faxResolution, faxFileNameFormat);
    case -8:
        return RasterText(bmpDevice, bmpResolution, bmpFileNameFormat);
    case -11:
        return RasterText(pcxDevice, pcxResolution, pcxFileNameFormat);
    case -9:
        return RasterText(pnmDevice, pnmResolution, pnmFileNameFormat);
    case -12:
        return RasterText(psdDevice, psdResolution, psdFileNameFormat);
    case -13:
        // The image document always renders pngalpha pages named "%d.png"; the CR LF follows the
        // resolution with no blank.
        return QStringLiteral(" -sDEVICE=pngalpha -r") + imageDocumentResolution
               + PageFormat(QStringLiteral("%d.png"));
    default:
        // Codes without settings, such as the host save-as codes like 24, give an empty text.
        return {};
    }
}

}  // namespace sw
