#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// Ghostscript's PDF/A mode needs an output intent: a prologue that embeds
// an sRGB profile shipped with Ghostscript. Returns the prologue text and
// the profile's path (which the job must be allowed to read), or an error.
struct PdfArchivePrologue {
    QString text;
    QString profilePath;
    QString error;
};

bool AsksForPdfArchive(const QStringList& words);
PdfArchivePrologue BuildPdfArchivePrologue(const QStringList& words);

}  // namespace sw
