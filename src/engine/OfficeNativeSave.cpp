/*
 * Saves documents through the office in native formats and builds documents from page pictures.
 * SaveNatively loads the source, which DocumentCloser keeps open only for the call, and branches
 * on the format kind. NoOutput stops after the load, Revisions turns on change recording and
 * stores, and EncodedText works out a charset and stores as encoded text. Document and SlideImages
 * run the plugin hooks around either a store or one picture per slide. WriteImageDocument opens a
 * hidden blank text document, sizes its page to the first picture, places each picture on its own
 * page and stores it with the given filter.
 */
#include "engine/OfficeNativeSave.h"

#include "base/Language.h"
#include "engine/OfficeDocument.h"
#include "engine/OfficePlugin.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/GraphicExportFilter.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/RelOrientation.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <QFileInfo>

#include <algorithm>

using namespace css;

namespace sw {

namespace {

// Slide pictures at the screen resolution the presentation host uses.
constexpr double kSlidePictureDpi = 96.0;
// Converts between hundredths of a millimetre and inches, so pixels = length × 96 / 2540.
constexpr double kHundredthMmPerInch = 2540.0;

// Builds the save failure message from the target's name and the office's exception text.
QString Failed(const QString& name, const uno::Exception& e)
{
    return TrFormat("The office can not save %s: %s", {name, ToQString(e.Message)});
}

// One picture per slide: target "deck.png" gives deck-01.png, deck-02.png, ...
QString ExportSlidePictures(const uno::Reference<uno::XComponentContext>& context,
                            const uno::Reference<lang::XComponent>& doc, const QString& target,
                            const NativeFormat& format)
{
    // completeBaseName drops only the last suffix: "/out/deck.v2.png" gives the base
    // "/out/deck.v2".
    const QFileInfo info(target);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName();
    uno::Reference<drawing::XDrawPagesSupplier> supplier(doc, uno::UNO_QUERY);
    // A document without draw pages cannot be saved as slide pictures.
    if (!supplier.is())
        return TrFormat("%s has no slides to save as pictures", {info.fileName()});
    uno::Reference<container::XIndexAccess> pages(supplier->getDrawPages(), uno::UNO_QUERY_THROW);
    const sal_Int32 count = pages->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        uno::Reference<lang::XComponent> page(pages->getByIndex(i), uno::UNO_QUERY_THROW);
        uno::Reference<beans::XPropertySet> props(page, uno::UNO_QUERY_THROW);
        sal_Int32 width = 0, height = 0;
        props->getPropertyValue(OUString("Width")) >>= width;
        props->getPropertyValue(OUString("Height")) >>= height;
        // Pixel size at 96 dpi, rounded to nearest: a width of 28000 gives 28000 × 96 / 2540 =
        // 1058.27, which plus 0.5 truncates to 1058.
        const std::vector<beans::PropertyValue> filterData{
            Prop("PixelWidth", uno::Any(sal_Int32(width * kSlidePictureDpi / kHundredthMmPerInch + 0.5))),
            Prop("PixelHeight", uno::Any(sal_Int32(height * kSlidePictureDpi / kHundredthMmPerInch + 0.5))),
        };
        // The page number is padded to at least two digits: page 1 gives "-01", page 100 gives
        // "-100". format.extension is appended as it stands, with no dot added.
        const QString file = QStringLiteral("%1-%2%3").arg(base).arg(i + 1, 2, 10, QChar(u'0')).arg(format.extension);
        const std::vector<beans::PropertyValue> args{
            Prop("URL", uno::Any(FileUrl(file))),
            Prop("MediaType", uno::Any(ToOUString(format.filter))),
            Prop("FilterData", uno::Any(ToSequence(filterData))),
        };
        // Each page gets a fresh exporter, given only that page as its source.
        const auto exporter = drawing::GraphicExportFilter::create(context);
        exporter->setSourceDocument(page);
        // Success needs both a true return from filter and the file present on disk afterwards.
        // The first failing page ends the loop and leaves the earlier pictures in place.
        if (!exporter->filter(ToSequence(args)) || !QFileInfo(file).isFile())
            return TrFormat("The office can not save %s", {QFileInfo(file).fileName()});
    }
    return {};
}

// The charset the document was opened in: its text import's; empty for any
// other document.
QString OpenCharset(const uno::Reference<lang::XComponent>& doc)
{
    // Only a document with a model has load arguments to read.
    uno::Reference<frame::XModel> model(doc, uno::UNO_QUERY);
    if (!model.is())
        return {};
    QString filter, options;
    for (const beans::PropertyValue& arg : model->getArgs()) {
        OUString value;
        if (arg.Name == "FilterName" && (arg.Value >>= value))
            filter = ToQString(value);
        else if (arg.Name == "FilterOptions" && (arg.Value >>= value))
            options = ToQString(value);
    }
    // The charset is the first comma-separated field of the load options, trimmed: options "X ,Y"
    // give "X", and empty options give an empty charset.
    const QString charset = options.section(u',', 0, 0).trimmed();
    return filter == QLatin1String("Text (encoded)") ? charset : QString();
}

QString EncodedTextOptions(const uno::Reference<lang::XComponent>& doc)
{
    const QString open = OpenCharset(doc);
    // If the text cannot be read, characters stays 0 and asian stays empty, and EncodedTextCharset
    // gets those defaults along with the open charset.
    int characters = 0;
    QString asian;
    try {
        uno::Reference<text::XTextDocument> textDoc(doc, uno::UNO_QUERY_THROW);
        const OUString all = textDoc->getText()->getString();
        characters = all.getLength();
        auto cursor = textDoc->getText()->createTextCursor();
        // The cursor selects only the first character, and the Asian locale is read from that
        // selection.
        cursor->gotoStart(false);
        cursor->goRight(1, true);
        lang::Locale locale;
        uno::Reference<beans::XPropertySet>(cursor, uno::UNO_QUERY_THROW)
                ->getPropertyValue(OUString("CharLocaleAsian")) >>= locale;
        // Joined as language-country: Language "zh" and Country "TW" give "zh-TW"; an empty locale
        // gives "-".
        asian = ToQString(locale.Language) + u'-' + ToQString(locale.Country);
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        // unreadable: the encoding it was opened in
    }
    // In the filter options string, the chosen charset is followed by LF and three empty fields.
    return EncodedTextCharset(characters, open, asian) + QStringLiteral(",LF,,,");
}

// Both switches are tried in order. If the second fails, the first may already be on, and the
// store goes ahead either way.
void TrackAndShowChanges(const uno::Reference<lang::XComponent>& doc)
{
    try {
        uno::Reference<beans::XPropertySet> props(doc, uno::UNO_QUERY_THROW);
        props->setPropertyValue(OUString("RecordChanges"), uno::Any(true));
        props->setPropertyValue(OUString("ShowChanges"), uno::Any(true));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        // the document is saved as it is
    }
}

// Runs the plugin's before hook, then the save, then the after hook, which runs only when the save
// succeeded. Any message from a step is returned unchanged. An office exception other than a lost
// connection becomes Failed with the target's file name.
QString SaveWithPlugin(const uno::Reference<uno::XComponentContext>& context,
                       const uno::Reference<lang::XComponent>& doc, const SaveJob& job)
{
    QString message = RunBeforeConversion(doc, job.pluginModule, !job.readOnly);
    if (!message.isEmpty())
        return message;
    try {
        if (job.format.kind == NativeFormat::Kind::SlideImages)
            message = ExportSlidePictures(context, doc, job.target, job.format);
        else
            message = StoreDocument(doc, job.target, job.format.filter.toLatin1().constData());
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        return Failed(QFileInfo(job.target).fileName(), e);
    }
    if (message.isEmpty())
        message = RunAfterConversion(doc, job.pluginModule);
    return message;
}

}  // namespace

QString SaveNatively(const uno::Reference<uno::XComponentContext>& context,
                     const uno::Reference<frame::XDesktop2>& desktop, const SaveJob& job,
                     const QString& kind)
{
    uno::Reference<lang::XComponent> doc;
    QString message = LoadDocument(context, desktop, job.source, job.readOnly, job.openPassword, kind, doc);
    if (!message.isEmpty())
        return message;
    DocumentCloser closer(doc);
    // Only Document and SlideImages go through the plugin hooks; the other kinds return from
    // inside the switch.
    switch (job.format.kind) {
    case NativeFormat::Kind::NoOutput:
        // NoOutput succeeds once the load did: the load itself is the whole job.
        return {};
    case NativeFormat::Kind::Revisions:
        TrackAndShowChanges(doc);
        // TextDocumentFilter picks the store filter from the target path.
        return StoreDocument(doc, job.target, TextDocumentFilter(job.target).toLatin1().constData());
    case NativeFormat::Kind::EncodedText:
        return StoreDocument(doc, job.target, "Text (encoded)",
                             {Prop("FilterOptions", uno::Any(ToOUString(EncodedTextOptions(doc))))});
    case NativeFormat::Kind::Document:
    case NativeFormat::Kind::SlideImages:
        break;
    }
    return SaveWithPlugin(context, doc, job);
}

namespace {

// Prefers the picture's own size in hundredths of a millimetre. When that is missing or not
// positive, the pixel size is taken at 96 dpi and truncated: 800 pixels give 800 × 2540 / 96 =
// 21166.67, so 21166.
awt::Size PictureSize(const uno::Reference<graphic::XGraphic>& picture)
{
    uno::Reference<beans::XPropertySet> props(picture, uno::UNO_QUERY_THROW);
    awt::Size size;
    props->getPropertyValue(OUString("Size100thMM")) >>= size;
    if (size.Width <= 0 || size.Height <= 0) {
        awt::Size pixels;
        props->getPropertyValue(OUString("SizePixel")) >>= pixels;
        size.Width = sal_Int32(pixels.Width * kHundredthMmPerInch / kSlidePictureDpi);
        size.Height = sal_Int32(pixels.Height * kHundredthMmPerInch / kSlidePictureDpi);
    }
    return size;
}

// Zeroes the four margins of the Standard page style and sets its size to page, so a picture of
// that size fills the page.
void SetPageStyle(const uno::Reference<lang::XComponent>& doc, const awt::Size& page)
{
    uno::Reference<style::XStyleFamiliesSupplier> families(doc, uno::UNO_QUERY_THROW);
    uno::Reference<container::XNameAccess> pageStyles(
        families->getStyleFamilies()->getByName(OUString("PageStyles")), uno::UNO_QUERY_THROW);
    uno::Reference<beans::XPropertySet> style(pageStyles->getByName(OUString("Standard")),
                                              uno::UNO_QUERY_THROW);
    for (const char* margin : {"TopMargin", "BottomMargin", "LeftMargin", "RightMargin"})
        style->setPropertyValue(OUString::createFromAscii(margin), uno::Any(sal_Int32(0)));
    style->setPropertyValue(OUString("Width"), uno::Any(page.Width));
    style->setPropertyValue(OUString("Height"), uno::Any(page.Height));
}

// A picture at the page's top left corner, anchored to the page's paragraph,
// scaled down to the page when it is larger.
uno::Reference<text::XTextContent> PagePicture(const uno::Reference<lang::XComponent>& doc,
                                               const uno::Reference<graphic::XGraphic>& picture,
                                               const awt::Size& page)
{
    awt::Size size = PictureSize(picture);
    // The scale never exceeds 1, and max(…, 1) keeps a zero size from dividing by zero. A 42000 ×
    // 29700 picture on a 21000 × 29700 page gets min(1, 0.5, 1) = 0.5 and becomes 21000 × 14850.
    const double scale = std::min({1.0, double(page.Width) / std::max(size.Width, 1),
                                   double(page.Height) / std::max(size.Height, 1)});
    size.Width = sal_Int32(size.Width * scale);
    size.Height = sal_Int32(size.Height * scale);

    uno::Reference<lang::XMultiServiceFactory> factory(doc, uno::UNO_QUERY_THROW);
    uno::Reference<beans::XPropertySet> shape(
        factory->createInstance(OUString("com.sun.star.text.TextGraphicObject")), uno::UNO_QUERY_THROW);
    shape->setPropertyValue(OUString("Graphic"), uno::Any(picture));
    // Anchored to the paragraph the cursor is in, yet positioned at offset 0,0 from the page
    // frame, with text flowing through it rather than around it.
    shape->setPropertyValue(OUString("AnchorType"), uno::Any(text::TextContentAnchorType_AT_PARAGRAPH));
    shape->setPropertyValue(OUString("Surround"), uno::Any(text::WrapTextMode_THROUGH));
    shape->setPropertyValue(OUString("HoriOrient"), uno::Any(text::HoriOrientation::NONE));
    shape->setPropertyValue(OUString("HoriOrientRelation"), uno::Any(text::RelOrientation::PAGE_FRAME));
    shape->setPropertyValue(OUString("HoriOrientPosition"), uno::Any(sal_Int32(0)));
    shape->setPropertyValue(OUString("VertOrient"), uno::Any(text::VertOrientation::NONE));
    shape->setPropertyValue(OUString("VertOrientRelation"), uno::Any(text::RelOrientation::PAGE_FRAME));
    shape->setPropertyValue(OUString("VertOrientPosition"), uno::Any(sal_Int32(0)));
    shape->setPropertyValue(OUString("Size"), uno::Any(size));
    return uno::Reference<text::XTextContent>(shape, uno::UNO_QUERY_THROW);
}

}  // namespace

QString WriteImageDocument(const uno::Reference<uno::XComponentContext>& context,
                           const uno::Reference<frame::XDesktop2>& desktop,
                           const QStringList& pictures, const QString& target, const QString& filter)
{
    const QString name = QFileInfo(target).fileName();
    uno::Reference<lang::XComponent> doc;
    try {
        // A new, blank, hidden text document from the swriter factory.
        doc = uno::Reference<frame::XComponentLoader>(desktop, uno::UNO_QUERY_THROW)
                  ->loadComponentFromURL(OUString("private:factory/swriter"), OUString("_blank"), 0,
                                         ToSequence({Prop("Hidden", uno::Any(true))}));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        return Failed(name, e);
    }
    // A load that returns nothing without throwing still fails, with a plain message.
    if (!doc.is())
        return TrFormat("The office can not save %s", {name});
    DocumentCloser closer(doc);
    try {
        const auto provider = graphic::GraphicProvider::create(context);
        uno::Reference<text::XTextDocument> textDoc(doc, uno::UNO_QUERY_THROW);
        const auto body = textDoc->getText();
        const auto cursor = body->createTextCursor();
        awt::Size page;
        // With no pictures the loop is skipped, and an empty document with the default page style
        // is stored.
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            const auto picture = provider->queryGraphic(
                ToSequence({Prop("URL", uno::Any(FileUrl(pictures.at(i))))}));
            if (!picture.is())
                return TrFormat("The office can not read the page picture %s",
                                {QFileInfo(pictures.at(i)).fileName()});
            // The first picture fixes the page size for every page; later pictures are scaled down
            // to fit that page.
            if (i == 0) {
                page = PictureSize(picture);
                SetPageStyle(doc, page);
            } else {
                // Each later picture first gets a new paragraph with a page break before it, so it
                // lands on a page of its own.
                body->insertControlCharacter(uno::Reference<text::XTextRange>(cursor.get()), text::ControlCharacter::PARAGRAPH_BREAK, false);
                uno::Reference<beans::XPropertySet>(cursor, uno::UNO_QUERY_THROW)
                    ->setPropertyValue(OUString("BreakType"), uno::Any(style::BreakType_PAGE_BEFORE));
            }
            body->insertTextContent(uno::Reference<text::XTextRange>(cursor.get()), PagePicture(doc, picture, page), false);
        }
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        return Failed(name, e);
    }
    // Stored while closer still holds the document, which closes after the store returns.
    return StoreDocument(doc, target, filter.toLatin1().constData());
}

}  // namespace sw
