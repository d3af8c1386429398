/*
 * Imports a user Basic module into an open document and runs one of its macros there, turning each
 * failure into a message. PluginModuleSource cleans the module text and picks its name.
 * RunPluginMacro checks that the macro is defined, inserts the text plus a wrapper function into
 * the document's Standard library under an unused name, then invokes the wrapper by script URI.
 * The wrapper hands back the macro's error text, and exceptions are reduced to a message.
 * DisposedException is rethrown so callers see a lost office connection.
 */
#include "engine/OfficePlugin.h"

#include "base/DataDirs.h"
#include "base/Language.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/WrappedTargetException.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/ScriptErrorRaisedException.hpp>
#include <com/sun/star/script/provider/ScriptExceptionRaisedException.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/XScriptProviderSupplier.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace css;

namespace sw {

namespace {

const OUString kLibrary("Standard");

// The innermost message of an exception chain: the macro's own error text
// travels wrapped in the script framework's exceptions.
QString InnermostText(const uno::Any& target, const OUString& own)
{
    // Recurses while the target is a WrappedTargetException, carrying the nearest non-empty
    // Message down as the fallback: an outer wrapper "A" around a wrapper with an empty message
    // around an exception "B" yields "B", and "A" when B's message is blank.
    lang::WrappedTargetException wrapped;
    if (target >>= wrapped)
        return InnermostText(wrapped.TargetException, wrapped.Message.isEmpty() ? own : wrapped.Message);
    uno::Exception inner;
    if ((target >>= inner) && !inner.Message.trim().isEmpty())
        return ToQString(inner.Message).trimmed();
    return ToQString(own).trimmed();
}

QString ErrorText(const uno::Exception& e)
{
    return ToQString(e.Message).trimmed();
}

uno::Reference<container::XNameContainer> DocumentLibrary(const uno::Reference<lang::XComponent>& doc)
{
    uno::Reference<document::XEmbeddedScripts> scripts(doc, uno::UNO_QUERY_THROW);
    uno::Reference<script::XLibraryContainer> libraries(scripts->getBasicLibraries(),
                                                        uno::UNO_QUERY_THROW);
    // Created on the first import into this document; later imports reuse it.
    if (!libraries->hasByName(kLibrary))
        libraries->createLibrary(kLibrary);
    // The library container's VBA mode gives the module the VBA globals
    // where the office has them; the module's own option covers the rest.
    try {
        // A plain query: a container without VBA compatibility skips the mode instead of failing
        // the import.
        uno::Reference<script::vba::XVBACompatibility> vba(libraries, uno::UNO_QUERY);
        if (vba.is())
            vba->setVBACompatibilityMode(true);
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        // a document kind without VBA globals still runs the module
    }
    // Throws when the library entry is not a name container, which ends up as a failure message in
    // RunPluginMacro.
    return uno::Reference<container::XNameContainer>(libraries->getByName(kLibrary),
                                                     uno::UNO_QUERY_THROW);
}

// The office shows a macro's runtime error in a dialog (dismissed when
// headless) rather than raising it to the caller: the macro is called from a
// function of the module that hands the error's text back.
QString Wrapper(const QString& macro)
{
    // The wrapper function's name is the fixed prefix followed by the macro name. An error with an
    // empty description still returns "Error " and its number, so any caught error gives non-empty
    // text. The leading blank lines keep it apart from the module's last line.
    return QStringLiteral("\n\nFunction SlidewrightRun%1() As String\n"
                          "    On Error GoTo Failed\n"
                          "    %1\n"
                          "    Exit Function\n"
                          "Failed:\n"
                          "    SlidewrightRun%1 = Err.Description\n"
                          "    If SlidewrightRun%1 = \"\" Then SlidewrightRun%1 = \"Error \" & Err.Number\n"
                          "End Function\n")
        .arg(macro);
}

// Each import is a module of its own, as a second import of the same file
// is in the host's project.
OUString FreeModuleName(const uno::Reference<container::XNameContainer>& library, const QString& base)
{
    OUString name = ToOUString(base);
    // With "Plugin" and "Plugin1" taken, base "Plugin" gives "Plugin2".
    for (int n = 1; library->hasByName(name); ++n)
        name = ToOUString(base + QString::number(n));
    return name;
}

}  // namespace

QString PluginModulePath()
{
    return DataDir() + QStringLiteral("/plugin.bas");
}

QString PluginModuleSource(const QString& text, QString& name)
{
    static const QRegularExpression attribute(QStringLiteral("^\\s*Attribute\\s+(\\w+)\\s*=\\s*(.*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression vbaOption(QStringLiteral("^\\s*Option\\s+VBASupport\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Default used when no usable VB_Name line is found.
    name = QStringLiteral("Plugin");
    QStringList lines;
    bool optionGiven = false;
    // Splits on any line-ending style. The result is joined with plain newlines.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const auto m = attribute.match(line);
        // Every Attribute line is dropped, not only VB_Name.
        if (m.hasMatch()) {
            if (m.captured(1).compare(QLatin1String("VB_Name"), Qt::CaseInsensitive) == 0) {
                QString given = m.captured(2).trimmed();
                // Quotes are removed, so Attribute VB_Name = "Tools" names the module Tools. A
                // value with other non-word characters keeps the default name.
                given.remove(u'"');
                if (!given.isEmpty() && given.contains(QRegularExpression(QStringLiteral("^\\w+$"))))
                    name = given;
            }
            continue;
        }
        // Any VBASupport line counts, including one that switches support off, and then no option
        // line is added.
        optionGiven = optionGiven || vbaOption.match(line).hasMatch();
        lines.append(line);
    }
    if (!optionGiven)
        lines.prepend(QStringLiteral("Option VBASupport 1"));
    return lines.join(u'\n');
}

QString RunPluginMacro(const uno::Reference<lang::XComponent>& doc, const QString& modulePath,
                       const QString& macro)
{
    // Checked apart from the open so that a missing file gets its own message.
    if (!QFileInfo(modulePath).isFile())
        return TrFormat("%s is not existed", {modulePath});
    QFile file(modulePath);
    if (!file.open(QIODevice::ReadOnly))
        return TrFormat("Can not read %s: %s", {modulePath, file.errorString()});
    QString moduleName;
    const QString source = PluginModuleSource(QString::fromUtf8(file.readAll()), moduleName);
    // In VBA mode a call of a missing procedure reads as an empty variable
    // and passes silently, so the macro is looked for first.
    const QRegularExpression defined(
        QStringLiteral("^\\s*(Public\\s+|Private\\s+)?(Sub|Function)\\s+%1\\b").arg(macro),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Matches a Sub or Function of that name at a line start in the cleaned source, optionally
    // Public or Private, in any case.
    if (!defined.match(source).hasMatch())
        return TrFormat("%s has no macro %s", {modulePath, macro});

    try {
        const auto library = DocumentLibrary(doc);
        // The URI below must use this free name, not moduleName, since a repeated import gets a
        // numbered name.
        const OUString name = FreeModuleName(library, moduleName);
        library->insertByName(name, uno::Any(ToOUString(source + Wrapper(macro))));

        const QString uri = QStringLiteral(
                                "vnd.sun.star.script:%1.%2.SlidewrightRun%3?language=Basic&location=document")
                                .arg(ToQString(kLibrary), ToQString(name), macro);
        uno::Reference<script::provider::XScriptProviderSupplier> supplier(doc, uno::UNO_QUERY_THROW);
        const auto script = supplier->getScriptProvider()->getScript(ToOUString(uri));
        uno::Sequence<sal_Int16> outIndex;
        uno::Sequence<uno::Any> outParams;
        OUString failure;
        // The wrapper's return value. Empty means the macro ran without a caught error.
        script->invoke({}, outIndex, outParams) >>= failure;
        if (!failure.isEmpty())
            return ToQString(failure).trimmed();
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const lang::WrappedTargetException& e) {
        const QString text = InnermostText(e.TargetException, e.Message);
        // An empty innermost text falls back to a generic message naming the macro and the module.
        return text.isEmpty() ? TrFormat("The macro %s of %s failed", {macro, modulePath}) : text;
    } catch (const uno::Exception& e) {
        const QString text = ErrorText(e);
        return text.isEmpty() ? TrFormat("The macro %s of %s failed", {macro, modulePath}) : text;
    }
    return {};
}

QString RunBeforeConversion(const uno::Reference<lang::XComponent>& doc, const QString& modulePath,
                            bool save)
{
    if (modulePath.isEmpty())
        return {};
    const QString message = RunPluginMacro(doc, modulePath, QStringLiteral("BeforeConversion"));
    // A failed macro skips the save and its message is returned.
    if (!message.isEmpty() || !save)
        return message;
    try {
        // store writes the document back to where it was opened from. A failure returns the
        // office's error text.
        uno::Reference<frame::XStorable>(doc, uno::UNO_QUERY_THROW)->store();
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception& e) {
        return ErrorText(e);
    }
    return {};
}

QString RunAfterConversion(const uno::Reference<lang::XComponent>& doc, const QString& modulePath)
{
    if (modulePath.isEmpty())
        return {};
    // Unlike BeforeConversion, nothing is saved afterwards.
    return RunPluginMacro(doc, modulePath, QStringLiteral("AfterConversion"));
}

}  // namespace sw
