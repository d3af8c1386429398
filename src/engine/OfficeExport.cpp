/*
 * Exports one document as PDF into a job's spool file. ExportToSpool starts font tracking, then
 * loads the document, which DocumentCloser keeps open only for this call. It runs the plugin's
 * before hook, picks the PDF filter by the document's family, gathers the filter options and
 * stores the file. Last it runs the after hook and reports the font replacements. The first step
 * that returns a non-empty message ends the call with that message.
 */
#include "engine/OfficeExport.h"

#include "base/Language.h"
#include "engine/OfficeDocument.h"
#include "engine/OfficeFontTracking.h"
#include "engine/OfficePlugin.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>

#include <QFileInfo>

#include <vector>

using namespace css;

namespace sw {

namespace {

// Family::Other has no PDF filter here and maps to nullptr.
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

// Values of 0 or less mean unset. From 0 to 0 gives an empty range (the whole document); from 3 to
// 0 gives "3-"; from 0 to 5 gives "1-5"; from 2 to 7 gives "2-7".
QString PageRange(const PrintJob& job)
{
    if (job.pageFrom <= 0 && job.pageTo <= 0)
        return {};
    const int from = job.pageFrom > 0 ? job.pageFrom : 1;
    if (job.pageTo <= 0)
        return QStringLiteral("%1-").arg(from);
    return QStringLiteral("%1-%2").arg(from).arg(job.pageTo);
}

// The filter's options for the job: page range, appointed sheet, and the
// PDF version and fonts when the export is the output itself.
QString FilterData(const uno::Reference<lang::XComponent>& doc, Family family, const PrintJob& job,
                   std::vector<beans::PropertyValue>& filterData)
{
    const QString name = QFileInfo(job.source).fileName();
    // Presentations and drawings get no page range.
    if (family == Family::Text || family == Family::Web || family == Family::Spreadsheet) {
        const QString range = PageRange(job);
        if (!range.isEmpty())
            filterData.push_back(Prop("PageRange", uno::Any(ToOUString(range))));
    }
    // job.sheet counts from 1, and 0 or less means no selection. Sheet 3 of a two-sheet book
    // returns the message; sheet 2 selects index 1.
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
    // A version of 0 or less leaves the filter's default.
    if (job.pdfVersion > 0)
        filterData.push_back(Prop("SelectPdfVersion", uno::Any(sal_Int32(job.pdfVersion))));
    if (job.embedStandardFonts)
        filterData.push_back(Prop("EmbedStandardFonts", uno::Any(true)));
    return {};
}

}  // namespace

QString ExportToSpool(const uno::Reference<uno::XComponentContext>& context,
                      const uno::Reference<frame::XDesktop2>& desktop, const PrintJob& job,
                      const QString& kind)
{
    const QString name = QFileInfo(job.source).fileName();
    // Started before the load: the office lays text out while it imports.
    OfficeFontTracking fonts(context);
    uno::Reference<lang::XComponent> doc;
    QString message = LoadDocument(context, desktop, job.source, job.readOnly, job.openPassword, kind, doc);
    if (!message.isEmpty())
        return message;
    // Declared after fonts, so it is destroyed first: the document closes before font tracking's
    // destructor ends any record that Finish did not.
    DocumentCloser closer(doc);

    message = RunBeforeConversion(doc, job.pluginModule, !job.readOnly);
    if (!message.isEmpty())
        return message;

    const Family family = FamilyOf(doc);
    std::vector<beans::PropertyValue> filterData;
    message = FilterData(doc, family, job, filterData);
    if (!message.isEmpty())
        return message;
    // Overwrite replaces an existing spool file.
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

    message = RunAfterConversion(doc, job.pluginModule);
    if (!message.isEmpty())
        return message;
    // Finish clears the tracker, so the destructor has nothing left to do. On the earlier returns,
    // the destructor ends the record instead. The list is built even when the job gives no place
    // to put it.
    const QStringList replaced = OtherMetricReplacements(fonts.Finish());
    if (job.replacedFonts)
        *job.replacedFonts = replaced;
    return {};
}

}  // namespace sw
