#pragma once
#include <QList>
#include <QString>

namespace sw {

struct TFormatNode {
    QString EntryText;  // "-1=PDF Files(*.pdf)": shown and stored
    QString CodeText;   // "-1"
    QString Extension;  // ".pdf"
};

using FormatCatalogue = QList<TFormatNode>;

// The thirteen Ghostscript entries in list order (PDF first), then the
// presentation host's own save-as formats.
void BuildFormatCatalogue(FormatCatalogue& list);
FormatCatalogue DefaultFormatCatalogue();
// Entry texts joined by CR LF, no trailing line break.
QString CatalogueText(const FormatCatalogue& list);
QString FormatCodeAt(const FormatCatalogue& list, int index);
// Empty for an index outside the list; message then holds
// "Destination file format %d does not exist!" with the index.
QString FormatExtensionAt(const FormatCatalogue& list, int index, QString* message = nullptr);
// Index of the entry whose code text equals code exactly, -1 when none.
int IndexOfCode(const FormatCatalogue& list, const QString& code);
// Index of the entry whose entry text equals text ignoring case, -1 when none.
int IndexOfEntryText(const FormatCatalogue& list, const QString& text);

}  // namespace sw
