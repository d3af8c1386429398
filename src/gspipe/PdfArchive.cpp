/*
 * Prepares Ghostscript's PDF/A output. AsksForPdfArchive looks for a "-dPDFA=" word among the
 * Ghostscript words. BuildPdfArchivePrologue then refuses encryption words, picks the first
 * readable sRGB profile from a fixed list and returns pdfmark text naming that profile, or an
 * error.
 */
#include "gspipe/PdfArchive.h"

#include "base/Language.h"

#include <QFileInfo>

namespace sw {

namespace {

// sRGB profiles of Debian packages: Ghostscript's own first.
const char* const kProfiles[] = {
    "/usr/share/color/icc/ghostscript/srgb.icc",
    "/usr/share/color/icc/colord/sRGB.icc",
    "/usr/share/color/icc/sRGB.icc",
};

// Wraps text as a PostScript literal string and puts a backslash before each "(", ")" and "\": the
// path a(b becomes (a\(b). Every other character passes through unchanged.
QString PostScriptString(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'(' || c == u')' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return u'(' + out + u')';
}

}  // namespace

bool AsksForPdfArchive(const QStringList& words)
{
    // Returns true as soon as any word starts with "-dPDFA=". The value after "=" is not looked
    // at, and an empty list gives false.
    for (const QString& w : words)
        if (w.startsWith(QLatin1String("-dPDFA=")))
            return true;
    return false;
}

PdfArchivePrologue BuildPdfArchivePrologue(const QStringList& words)
{
    PdfArchivePrologue result;
    // Encryption is checked before the profile search, so an encrypted PDF/A request reports that
    // conflict even on a system with no profile, and profilePath stays empty.
    for (const QString& w : words)
        if (w.startsWith(QLatin1String("-dEncryptionR=")) || w.startsWith(QLatin1String("-sOwnerPassword="))
            || w.startsWith(QLatin1String("-sUserPassword="))) {
            result.error = Tr("a PDF/A file can not be encrypted: turn off the PDF security or PDF/A");
            return result;
        }
    // The list's order decides which profile wins: the first readable path is kept and later ones
    // are not checked.
    for (const char* path : kProfiles)
        if (QFileInfo(QString::fromLatin1(path)).isReadable()) {
            result.profilePath = QString::fromLatin1(path);
            break;
        }
    if (result.profilePath.isEmpty()) {
        result.error = Tr("no sRGB colour profile for PDF/A was found (the package libgs-common ships one)");
        return result;
    }
    // The output intent every PDF/A file carries, after Ghostscript's
    // documented pdfmark sequence.
    result.text = QStringLiteral(
                      "/ICCProfile %1 def\n"
                      "[/_objdef {icc_PDFA} /type /stream /OBJ pdfmark\n"
                      "[{icc_PDFA} << /N 3 >> /PUT pdfmark\n"
                      "[{icc_PDFA} ICCProfile (r) file /PUT pdfmark\n"
                      "[/_objdef {OutputIntent_PDFA} /type /dict /OBJ pdfmark\n"
                      "[{OutputIntent_PDFA} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_PDFA}\n"
                      "  /OutputConditionIdentifier (sRGB) >> /PUT pdfmark\n"
                      "[{Catalog} << /OutputIntents [ {OutputIntent_PDFA} ] >> /PUT pdfmark\n")
                      .arg(PostScriptString(result.profilePath));
    return result;
}

}  // namespace sw
