#pragma once
#include <QHash>
#include <QString>

namespace sw {

// The device choices of every Ghostscript format, the PDF security and the
// watermark. Not stored: every run starts at the defaults. The windows edit
// the public fields and call Rebuild() (the dialog's OK).
class GhostscriptSettings {
public:
    GhostscriptSettings();  // defaults, texts built

    void SetAllDefault();
    void Rebuild();  // rebuild all option texts from the fields

    // "ghostscript=" + the format's option text, plus CR LF and the watermark
    // lines when a watermark is set; empty for codes without settings.
    QString FormatOptionText(int code) const;
    int PdfPermissions() const;
    QString WatermarkOptions() const;

    // Fields (values before "=" of the dialog entries).
    QString pngDevice = "png16m", pngBackground = "FFFFFF", pngResolution = "150", pngFileNameFormat = "-%02d.png";
    QString tiffDevice = "tiff24nc", tiffResolution = "150", tiffFileNameFormat = "-%02d.tif";
    QString faxDevice = "faxg4", faxResolution = "150", faxFileNameFormat = "-%02d.tif";
    QString jpegDevice = "jpeg", jpegQuality = "75", jpegResolution = "150", jpegFileNameFormat = "-%02d.jpg";
    QString bmpDevice = "bmp16m", bmpResolution = "150", bmpFileNameFormat = "-%02d.bmp";
    QString pcxDevice = "pcx256", pcxResolution = "150", pcxFileNameFormat = "-%02d.pcx";
    QString pnmDevice = "pbm", pnmResolution = "150", pnmFileNameFormat = "-%02d.pnm";
    QString psdDevice = "psdrgb", psdResolution = "150", psdFileNameFormat = "-%02d.psd";
    QString psLanguageLevel = "2";
    QString epsLanguageLevel = "2", epsFileNameFormat = "-%02d.eps";
    QString pxlDevice = "pxlcolor", pxlCompress = "1";
    QString pdfOptimize = "default", pdfCompatibility = "1.4", pdfAutoRotate = "PageByPage", pdfResolution = "720";
    bool pdfEmbedAllFonts = true;
    QString pdfArchive = "off";  // PDF/A level: "off", "1b", "2b" or "3b"
    bool useSecurity = false;
    bool encryption128 = false;
    bool useOpenPassword = false;
    QString openPassword;
    bool useChangePassword = true;
    QString changePassword;
    bool noPrint = false, noModify = true, noCopy = true, noModifyComment = false;
    bool allowPrintLowRes = false, allowFill = false, allowScreen = false, allowChange = false;
    QString imageDocumentResolution = "150";
    QString watermarkText;
    QString watermarkFontName = "Arial";
    QString watermarkFontSize = "48";
    QString watermarkFontColor = "255";  // Windows colour value: red in the low byte

private:
    struct NoBuild {};
    explicit GhostscriptSettings(NoBuild) {}
    QString optionText(int code) const;
    bool uses128Bit() const;

    // What conversions see: the texts as of the last Rebuild().
    QHash<int, QString> m_optionTexts;
    QString m_watermarkLines;
};

}  // namespace sw
