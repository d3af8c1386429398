/*
 * Checks the default format catalogue against a fixed table: each entry's text, code and extension
 * in order, and the catalogue text built from them. It then checks lookups by code and by entry
 * text, and the message for an index outside the list. Codes match only as exact text, so "-010"
 * or a leading blank finds nothing. Entry text matches without regard to case, but only as a whole
 * entry.
 */
#include "gspipe/FormatCatalogue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

namespace sw {
namespace {

TEST(FormatCatalogue, EntriesInOrder)
{
    // One expected entry: the full "code=label(*.ext)" text, the code before the equals sign, and
    // the extension with its dot.
    struct Row {
        const char* entry;
        const char* code;
        const char* extension;
    };
    const Row expected[] = {
        {"-1=PDF Files(*.pdf)", "-1", ".pdf"},   {"-5=PS Files(*.ps)", "-5", ".ps"},
        {"-15=PS2 Files(*.ps)", "-15", ".ps"},   {"-16=EPS Files(*.eps)", "-16", ".eps"},
        {"-18=PXL Files(*.pxl)", "-18", ".pxl"}, {"-6=PNG Files(*.png)", "-6", ".png"},
        {"-7=JPG Files(*.jpg)", "-7", ".jpg"},   {"-8=BMP Files(*.bmp)", "-8", ".bmp"},
        {"-9=PNM Files(*.pnm)", "-9", ".pnm"},   {"-10=TIFF Files(*.tif)", "-10", ".tif"},
        {"-17=FAX Files(*.tif)", "-17", ".tif"}, {"-11=PCX Files(*.pcx)", "-11", ".pcx"},
        {"-12=PSD Files(*.psd)", "-12", ".psd"},
        // The office's own formats follow the thirteen.
        {"24=PPTX Files(*.pptx)", "24", ".pptx"}, {"35=ODP Files(*.odp)", "35", ".odp"},
        {"1=PPT Files(*.ppt)", "1", ".ppt"},      {"7=PPS Files(*.pps)", "7", ".pps"},
        {"5=POT Files(*.pot)", "5", ".pot"},      {"28=PPSX Files(*.ppsx)", "28", ".ppsx"},
        {"26=POTX Files(*.potx)", "26", ".potx"}, {"25=PPTM Files(*.pptm)", "25", ".pptm"},
        {"32=Office PDF Files(*.pdf)", "32", ".pdf"},
        {"18=Slide PNG Files(*.png)", "18", ".png"},
        {"19=Slide BMP Files(*.bmp)", "19", ".bmp"},
        {"21=Slide TIFF Files(*.tif)", "21", ".tif"},
    };
    const FormatCatalogue list = DefaultFormatCatalogue();
    const int count = int(std::size(expected));
    // ASSERT ends the test when the counts differ, so the loop's at(i) never reads past the
    // catalogue.
    ASSERT_EQ(list.size(), count);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.at(i).EntryText, QString::fromLatin1(expected[i].entry));
        EXPECT_EQ(FormatCodeAt(list, i), QString::fromLatin1(expected[i].code));
        EXPECT_EQ(FormatExtensionAt(list, i), QString::fromLatin1(expected[i].extension));
        lines.append(QString::fromLatin1(expected[i].entry));
    }
    // Entries are joined with CRLF and have no separator after the last one.
    EXPECT_EQ(CatalogueText(list), lines.join(QStringLiteral("\r\n")));
}

TEST(FormatCatalogue, LookupsAndMissingEntries)
{
    const FormatCatalogue list = DefaultFormatCatalogue();
    // "-10" is TIFF, the tenth row, so its index is 9.
    EXPECT_EQ(IndexOfCode(list, QStringLiteral("-10")), 9);
    EXPECT_EQ(IndexOfCode(list, QStringLiteral("-010")), -1);  // exact text, not the number
    EXPECT_EQ(IndexOfCode(list, QStringLiteral(" -10")), -1);
    EXPECT_EQ(IndexOfCode(list, QString()), -1);
    // Label and extension differ in case from the stored "-6=PNG Files(*.png)" and still match.
    // The shorter "-6=PNG Files" does not, so the whole text must match.
    EXPECT_EQ(IndexOfEntryText(list, QStringLiteral("-6=png files(*.PNG)")), 5);
    EXPECT_EQ(IndexOfEntryText(list, QStringLiteral("-6=PNG Files")), -1);

    QString message;
    // An index equal to size() is one past the end. The result is an empty extension, and the
    // message names the index as given; -1 works the same way.
    EXPECT_EQ(FormatExtensionAt(list, list.size(), &message), QString());
    EXPECT_EQ(message, QStringLiteral("Destination file format %1 does not exist!").arg(list.size()));
    EXPECT_EQ(FormatExtensionAt(list, -1, &message), QString());
    EXPECT_EQ(message, QStringLiteral("Destination file format -1 does not exist!"));
}

}  // namespace
}  // namespace sw
