#include "gspipe/FormatCatalogue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(FormatCatalogue, EntriesInOrder)
{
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
    };
    const FormatCatalogue list = DefaultFormatCatalogue();
    ASSERT_EQ(list.size(), 13);
    QStringList lines;
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.at(i).EntryText, QString::fromLatin1(expected[i].entry));
        EXPECT_EQ(FormatCodeAt(list, i), QString::fromLatin1(expected[i].code));
        EXPECT_EQ(FormatExtensionAt(list, i), QString::fromLatin1(expected[i].extension));
        lines.append(QString::fromLatin1(expected[i].entry));
    }
    EXPECT_EQ(CatalogueText(list), lines.join(QStringLiteral("\r\n")));
}

TEST(FormatCatalogue, LookupsAndMissingEntries)
{
    const FormatCatalogue list = DefaultFormatCatalogue();
    EXPECT_EQ(IndexOfCode(list, QStringLiteral("-10")), 9);
    EXPECT_EQ(IndexOfCode(list, QStringLiteral("-010")), -1);  // exact text, not the number
    EXPECT_EQ(IndexOfCode(list, QStringLiteral(" -10")), -1);
    EXPECT_EQ(IndexOfCode(list, QString()), -1);
    EXPECT_EQ(IndexOfEntryText(list, QStringLiteral("-6=png files(*.PNG)")), 5);
    EXPECT_EQ(IndexOfEntryText(list, QStringLiteral("-6=PNG Files")), -1);

    QString message;
    EXPECT_EQ(FormatExtensionAt(list, 13, &message), QString());
    EXPECT_EQ(message, QStringLiteral("Destination file format 13 does not exist!"));
    EXPECT_EQ(FormatExtensionAt(list, -1, &message), QString());
    EXPECT_EQ(message, QStringLiteral("Destination file format -1 does not exist!"));
}

}  // namespace
}  // namespace sw
