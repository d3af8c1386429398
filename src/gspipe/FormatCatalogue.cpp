/*
 * Builds the list of destination formats and looks entries up in it. Ghostscript formats have
 * negative codes, and the presentation host's own save-as formats have positive ones. Each entry
 * holds a "code=filter" text, the code alone and a file extension; positions in the list serve as
 * format indexes. Several codes share an extension (.ps for -5 and -15, .tif for -10, -17 and 21,
 * .pdf for -1 and 32), so only the code or entry text tells entries apart.
 */
#include "gspipe/FormatCatalogue.h"

#include "base/Language.h"

namespace sw {

// Appends without clearing, so building twice into one list doubles it, and the lookups then
// return the first copy.
void BuildFormatCatalogue(FormatCatalogue& list)
{
    struct Row {
        const char* code;
        const char* filter;
        const char* extension;
    };
    // Row order is list order: a row inserted here shifts the index of every later format.
    static const Row rows[] = {
        {"-1", "PDF Files(*.pdf)", ".pdf"},  {"-5", "PS Files(*.ps)", ".ps"},
        {"-15", "PS2 Files(*.ps)", ".ps"},   {"-16", "EPS Files(*.eps)", ".eps"},
        {"-18", "PXL Files(*.pxl)", ".pxl"}, {"-6", "PNG Files(*.png)", ".png"},
        {"-7", "JPG Files(*.jpg)", ".jpg"},  {"-8", "BMP Files(*.bmp)", ".bmp"},
        {"-9", "PNM Files(*.pnm)", ".pnm"},  {"-10", "TIFF Files(*.tif)", ".tif"},
        {"-17", "FAX Files(*.tif)", ".tif"}, {"-11", "PCX Files(*.pcx)", ".pcx"},
        {"-12", "PSD Files(*.psd)", ".psd"},
        // The office's own save-as of the presentation host: old decks to
        // current formats in bulk, no Ghostscript involved.
        {"24", "PPTX Files(*.pptx)", ".pptx"},
        {"35", "ODP Files(*.odp)", ".odp"},
        {"1", "PPT Files(*.ppt)", ".ppt"},
        {"7", "PPS Files(*.pps)", ".pps"},
        {"5", "POT Files(*.pot)", ".pot"},
        {"28", "PPSX Files(*.ppsx)", ".ppsx"},
        {"26", "POTX Files(*.potx)", ".potx"},
        {"25", "PPTM Files(*.pptm)", ".pptm"},
        {"32", "Office PDF Files(*.pdf)", ".pdf"},
        {"18", "Slide PNG Files(*.png)", ".png"},
        {"19", "Slide BMP Files(*.bmp)", ".bmp"},
        {"21", "Slide TIFF Files(*.tif)", ".tif"},
    };
    for (const Row& row : rows) {
        const QString code = QString::fromLatin1(row.code);
        // The row {"-1", "PDF Files(*.pdf)", ".pdf"} becomes entry "-1=PDF Files(*.pdf)" with code
        // "-1" and extension ".pdf".
        list.append({code + u'=' + QString::fromLatin1(row.filter), code,
                     QString::fromLatin1(row.extension)});
    }
}

FormatCatalogue DefaultFormatCatalogue()
{
    FormatCatalogue list;
    BuildFormatCatalogue(list);
    return list;
}

QString CatalogueText(const FormatCatalogue& list)
{
    QStringList texts;
    for (const TFormatNode& node : list)
        texts.append(node.EntryText);
    // An empty list gives an empty string.
    return texts.join(QStringLiteral("\r\n"));
}

QString FormatCodeAt(const FormatCatalogue& list, int index)
{
    // An index outside the list gives an empty string and no message.
    return index >= 0 && index < list.size() ? list.at(index).CodeText : QString();
}

QString FormatExtensionAt(const FormatCatalogue& list, int index, QString* message)
{
    if (index >= 0 && index < list.size())
        return list.at(index).Extension;
    if (message)
        *message = TrFormat("Destination file format %d does not exist!", {QString::number(index)});
    return {};
}

int IndexOfCode(const FormatCatalogue& list, const QString& code)
{
    // Exact, case-sensitive comparison; the first match wins.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).CodeText == code)
            return i;
    return -1;
}

int IndexOfEntryText(const FormatCatalogue& list, const QString& text)
{
    // The whole entry text is compared ignoring case, so "-1=pdf files(*.pdf)" finds index 0 of
    // the default list.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).EntryText.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace sw
