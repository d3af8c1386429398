#include "engine/OfficeExport.h"

#include "base/Language.h"
#include "engine/OfficeEncryption.h"
#include "engine/OfficeFontTracking.h"
#include "engine/OfficeInteraction.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ref.hxx>

#include <QFileInfo>

#include <vector>

using namespace css;

namespace sw {

namespace {

beans::PropertyValue Prop(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

uno::Sequence<beans::PropertyValue> ToSequence(const std::vector<beans::PropertyValue>& props)
{
    return uno::Sequence<beans::PropertyValue>(props.data(), static_cast<sal_Int32>(props.size()));
}

// Closes the loaded document however the conversion ends.
class DocumentCloser {
public:
    explicit DocumentCloser(uno::Reference<lang::XComponent> doc) : doc_(std::move(doc)) {}
    ~DocumentCloser()
    {
        try {
            uno::Reference<util::XCloseable> closeable(doc_, uno::UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            else if (doc_.is())
                doc_->dispose();
        } catch (...) {
            // a lost office is noticed by the next call
        }
    }
    DocumentCloser(const DocumentCloser&) = delete;
    DocumentCloser& operator=(const DocumentCloser&) = delete;

private:
    uno::Reference<lang::XComponent> doc_;
};

enum class Family { Presentation, Drawing, Text, Web, Spreadsheet, Other };

Family FamilyOf(const uno::Reference<lang::XComponent>& doc)
{
    uno::Reference<lang::XServiceInfo> info(doc, uno::UNO_QUERY);
    if (!info.is())
        return Family::Other;
    if (info->supportsService(OUString("com.sun.star.presentation.PresentationDocument")))
        return Family::Presentation;
    if (info->supportsService(OUString("com.sun.star.sheet.SpreadsheetDocument")))
        return Family::Spreadsheet;
    if (info->supportsService(OUString("com.sun.star.text.WebDocument")))
        return Family::Web;
    if (info->supportsService(OUString("com.sun.star.text.GenericTextDocument")) ||
        info->supportsService(OUString("com.sun.star.text.TextDocument")))
        return Family::Text;
    if (info->supportsService(OUString("com.sun.star.drawing.DrawingDocument")))
        return Family::Drawing;
    return Family::Other;
}

const char* ExportFilter(Family family)
{
    switch (family) {
    case Family::Presentation: return "impress_pdf_Export";
    case Family::Drawing: return "draw_pdf_Export";
    case Family::Text: return "writer_pdf_Export";
    case Family::Web: return "writer_web_pdf_Export";
    case Family::Spreadsheet: return "calc_pdf_Export";
    case Family::Other: break;
    }
    return nullptr;
}

// The message when a document of the wrong family arrives for the host kind;
// empty when it fits.
QString FamilyMismatch(Family family, const QString& kind, const QString& name)
{
    if (kind == QLatin1String("powerpoint")) {
        if (family != Family::Presentation)
            return TrFormat("%s is not a presentation that the office can read", {name});
    } else if (kind == QLatin1String("word")) {
        if (family != Family::Text && family != Family::Web)
            return TrFormat("%s is not a text document that the office can read", {name});
    } else if (kind == QLatin1String("excel")) {
        if (family != Family::Spreadsheet)
            return TrFormat("%s is not a workbook that the office can read", {name});
    } else if (family == Family::Other) {
        return TrFormat("%s is not a document that the office can export", {name});
    }
    return {};
}

QString PageRange(const PrintJob& job)
{
    if (job.pageFrom <= 0 && job.pageTo <= 0)
        return {};
    const int from = job.pageFrom > 0 ? job.pageFrom : 1;
    if (job.pageTo <= 0)
        return QStringLiteral("%1-").arg(from);
    return QStringLiteral("%1-%2").arg(from).arg(job.pageTo);
}

void FillEmptyTitle(const uno::Reference<lang::XComponent>& doc, const QString& fileName)
{
    try {
        uno::Reference<document::XDocumentPropertiesSupplier> supplier(doc, uno::UNO_QUERY);
        if (!supplier.is())
            return;
        const auto props = supplier->getDocumentProperties();
        if (props.is() && props->getTitle().trim().isEmpty())
            props->setTitle(ToOUString(fileName));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        // the title is a courtesy; the pages matter
    }
}

QString LoadFailure(const uno::Reference<uno::XComponentContext>& context, const PrintJob& job,
                    const OfficeInteraction& interaction, const QString& detail)
{
    const QString name = QFileInfo(job.source).fileName();
    if (IsEncryptedBinaryPresentation(context, job.source))
        return TrFormat("%s is encrypted with a password in a form that the office can not open",
                        {name});
    if (interaction.PasswordRequested()) {
        if (job.openPassword.isEmpty())
            return TrFormat("%s is protected by a password; a password is needed to open it",
                            {name});
        return TrFormat("The password given for %s is wrong", {name});
    }
    if (!detail.isEmpty())
        return TrFormat("The office can not open %s: %s", {name, detail});
    return TrFormat("The office can not open %s: the file is damaged or not in a format it can "
                    "read",
                    {name});
}

}  // namespace

QString ExportToSpool(const uno::Reference<uno::XComponentContext>& context,
                      const uno::Reference<frame::XDesktop2>& desktop, const PrintJob& job,
                      const QString& kind)
{
    const QString name = QFileInfo(job.source).fileName();
    rtl::Reference<OfficeInteraction> interaction(new OfficeInteraction);
    std::vector<beans::PropertyValue> load{
        Prop("Hidden", uno::Any(true)),
        Prop("ReadOnly", uno::Any(job.readOnly)),
        Prop("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        Prop("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
        Prop("InteractionHandler",
             uno::Any(uno::Reference<task::XInteractionHandler>(interaction.get()))),
    };
    if (!job.openPassword.isEmpty())
        load.push_back(Prop("Password", uno::Any(ToOUString(job.openPassword))));

    // Started before the load: the office lays text out while it imports.
    OfficeFontTracking fonts(context);
    uno::Reference<lang::XComponent> doc;
    QString detail;
    try {
        doc = uno::Reference<frame::XComponentLoader>(desktop, uno::UNO_QUERY_THROW)
                  ->loadComponentFromURL(FileUrl(job.source), OUString("_blank"), 0,
                                         ToSequence(load));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        detail = ToQString(e.Message).trimmed();
    }
    if (!doc.is())
        return LoadFailure(context, job, *interaction, detail);
    DocumentCloser closer(doc);

    const Family family = FamilyOf(doc);
    const QString mismatch = FamilyMismatch(family, kind, name);
    if (!mismatch.isEmpty())
        return mismatch;
    FillEmptyTitle(doc, name);

    std::vector<beans::PropertyValue> filterData;
    if (family == Family::Text || family == Family::Web || family == Family::Spreadsheet) {
        const QString range = PageRange(job);
        if (!range.isEmpty())
            filterData.push_back(Prop("PageRange", uno::Any(ToOUString(range))));
    }
    if (family == Family::Spreadsheet && job.sheet > 0) {
        try {
            uno::Reference<sheet::XSpreadsheetDocument> book(doc, uno::UNO_QUERY_THROW);
            uno::Reference<container::XIndexAccess> sheets(book->getSheets(), uno::UNO_QUERY_THROW);
            if (job.sheet > sheets->getCount())
                return TrFormat("%s has no sheet %d", {name, QString::number(job.sheet)});
            filterData.push_back(Prop("Selection", sheets->getByIndex(job.sheet - 1)));
        } catch (const lang::DisposedException&) {
            throw;
        } catch (const uno::Exception& e) {
            return TrFormat("The office can not select the sheet of %s: %s",
                            {name, ToQString(e.Message)});
        }
    }
    if (job.pdfVersion > 0)
        filterData.push_back(Prop("SelectPdfVersion", uno::Any(sal_Int32(job.pdfVersion))));
    if (job.embedStandardFonts)
        filterData.push_back(Prop("EmbedStandardFonts", uno::Any(true)));
    const std::vector<beans::PropertyValue> store{
        Prop("FilterName", uno::Any(OUString::createFromAscii(ExportFilter(family)))),
        Prop("FilterData", uno::Any(ToSequence(filterData))),
        Prop("Overwrite", uno::Any(true)),
    };
    try {
        uno::Reference<frame::XStorable>(doc, uno::UNO_QUERY_THROW)
            ->storeToURL(FileUrl(job.spoolFile), ToSequence(store));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        return TrFormat("The office can not export %s to %s: %s",
                        {name, job.spoolFile, ToQString(e.Message)});
    }
    const QStringList replaced = OtherMetricReplacements(fonts.Finish());
    if (job.replacedFonts)
        *job.replacedFonts = replaced;
    return {};
}

}  // namespace sw
