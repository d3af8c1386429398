/*
 * Loads a source into the office through UNO: hidden, with macros never executed, links not
 * updated, and an interaction handler that records password requests. After loading, the
 * document's family is checked against the host kind, and a mismatched document is closed at once.
 * An empty title is then filled with the file name. StoreDocument writes the loaded document to a
 * target through a named export filter. DocumentCloser closes a document when it leaves scope.
 * Throughout, DisposedException is rethrown, and other UNO exceptions become translated messages.
 */
#include "engine/OfficeDocument.h"

#include "base/Language.h"
#include "engine/OfficeEncryption.h"
#include "engine/OfficeInteraction.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <rtl/ref.hxx>

#include <QFileInfo>

using namespace css;

namespace sw {

namespace {

// The message when a document of the wrong family arrives for the host kind;
// empty when it fits.
QString FamilyMismatch(Family family, const QString& kind, const QString& name)
{
    // Word also accepts web documents. A kind outside the three named here accepts any family
    // except Other.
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

void FillEmptyTitle(const uno::Reference<lang::XComponent>& doc, const QString& fileName)
{
    try {
        uno::Reference<document::XDocumentPropertiesSupplier> supplier(doc, uno::UNO_QUERY);
        if (!supplier.is())
            return;
        const auto props = supplier->getDocumentProperties();
        // The title is trimmed first, so a title made only of spaces counts as empty and is
        // replaced.
        if (props.is() && props->getTitle().trim().isEmpty())
            props->setTitle(ToOUString(fileName));
    } catch (const lang::DisposedException&) {
        // A disposed object means the office itself is gone, so this case is left for the caller;
        // any other failure only costs the title.
        throw;
    } catch (const uno::Exception&) {
        // the title is a courtesy; the pages matter
    }
}

QString LoadFailure(const uno::Reference<uno::XComponentContext>& context, const QString& source,
                    const QString& openPassword, const OfficeInteraction& interaction,
                    const QString& detail)
{
    const QString name = QFileInfo(source).fileName();
    // This check comes first, so such a file gets this message even when the office also asked for
    // a password.
    if (IsEncryptedBinaryPresentation(context, source))
        return TrFormat("%s is encrypted with a password in a form that the office can not open",
                        {name});
    // The handler noted a password request during the load: with no password given, the user needs
    // one; with one given, it was wrong.
    if (interaction.PasswordRequested()) {
        if (openPassword.isEmpty())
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

beans::PropertyValue Prop(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

uno::Sequence<beans::PropertyValue> ToSequence(const std::vector<beans::PropertyValue>& props)
{
    // The elements are copied out of the vector; its size is narrowed to UNO's 32-bit length.
    return uno::Sequence<beans::PropertyValue>(props.data(), static_cast<sal_Int32>(props.size()));
}

DocumentCloser::~DocumentCloser()
{
    // The destructor prefers close and falls back to dispose when the component cannot be closed.
    // Every exception is swallowed, since a destructor must not throw.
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

Family FamilyOf(const uno::Reference<lang::XComponent>& doc)
{
    // The tests run in this order, and the first supported service decides the family, so a
    // document offering several services gets the earliest family listed.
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

QString LoadDocument(const uno::Reference<uno::XComponentContext>& context,
                     const uno::Reference<frame::XDesktop2>& desktop, const QString& source,
                     bool readOnly, const QString& openPassword, const QString& kind,
                     uno::Reference<lang::XComponent>& doc)
{
    const QString name = QFileInfo(source).fileName();
    // The handler is reference-counted here, so it outlives the load and can still be asked
    // afterwards whether a password was requested.
    rtl::Reference<OfficeInteraction> interaction(new OfficeInteraction);
    std::vector<beans::PropertyValue> load{
        Prop("Hidden", uno::Any(true)),
        Prop("ReadOnly", uno::Any(readOnly)),
        Prop("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        Prop("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
        Prop("InteractionHandler",
             uno::Any(uno::Reference<task::XInteractionHandler>(interaction.get()))),
    };
    // The Password property is added only when one is given; an empty string means the document is
    // opened without one.
    if (!openPassword.isEmpty())
        load.push_back(Prop("Password", uno::Any(ToOUString(openPassword))));

    QString detail;
    try {
        // A desktop that lacks the loader interface throws here and is caught below like any other
        // load failure, leaving doc empty.
        doc = uno::Reference<frame::XComponentLoader>(desktop, uno::UNO_QUERY_THROW)
                  ->loadComponentFromURL(FileUrl(source), OUString("_blank"), 0, ToSequence(load));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        detail = ToQString(e.Message).trimmed();
    }
    // doc is empty either because the load threw or because the loader returned nothing; in both
    // cases the message is built from the source and the handler.
    if (!doc.is())
        return LoadFailure(context, source, openPassword, *interaction, detail);

    const QString mismatch = FamilyMismatch(FamilyOf(doc), kind, name);
    if (!mismatch.isEmpty()) {
        // The closer closes the document at the end of this block, and doc is cleared so the
        // caller receives an empty reference along with the message.
        DocumentCloser closer(doc);
        doc.clear();
        return mismatch;
    }
    FillEmptyTitle(doc, name);
    return {};
}

QString StoreDocument(const uno::Reference<lang::XComponent>& doc, const QString& target,
                      const char* filter, const std::vector<beans::PropertyValue>& extra)
{
    std::vector<beans::PropertyValue> store{
        Prop("FilterName", uno::Any(OUString::createFromAscii(filter))),
        Prop("Overwrite", uno::Any(true)),
    };
    // The extra properties follow FilterName and Overwrite in the sequence handed to the office.
    store.insert(store.end(), extra.begin(), extra.end());
    try {
        // storeToURL writes a copy to the target; the loaded document stays open for the caller to
        // close.
        uno::Reference<frame::XStorable>(doc, uno::UNO_QUERY_THROW)
            ->storeToURL(FileUrl(target), ToSequence(store));
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        return TrFormat("The office can not save %s: %s",
                        {QFileInfo(target).fileName(), ToQString(e.Message)});
    }
    return {};
}

}  // namespace sw
