#pragma once
#include "engine/Host.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <vector>

namespace sw {

css::beans::PropertyValue Prop(const char* name, const css::uno::Any& value);
css::uno::Sequence<css::beans::PropertyValue> ToSequence(
    const std::vector<css::beans::PropertyValue>& props);

// Closes a loaded document without saving however the conversion ends.
class DocumentCloser {
public:
    explicit DocumentCloser(css::uno::Reference<css::lang::XComponent> doc) : doc_(std::move(doc)) {}
    ~DocumentCloser();
    DocumentCloser(const DocumentCloser&) = delete;
    DocumentCloser& operator=(const DocumentCloser&) = delete;

private:
    css::uno::Reference<css::lang::XComponent> doc_;
};

enum class Family { Presentation, Drawing, Text, Web, Spreadsheet, Other };

Family FamilyOf(const css::uno::Reference<css::lang::XComponent>& doc);

// Loads a document hidden, macros off, no questions asked, read-only unless
// told otherwise; checks that its family fits the host kind and fills an
// empty title with the file name. Empty on success (doc set), else the
// reason. Throws css::lang::DisposedException when the office is lost.
QString LoadDocument(const css::uno::Reference<css::uno::XComponentContext>& context,
                     const css::uno::Reference<css::frame::XDesktop2>& desktop,
                     const QString& source, bool readOnly, const QString& openPassword,
                     const QString& kind, css::uno::Reference<css::lang::XComponent>& doc);

// Stores the document into url with a filter; empty on success, else the
// office's reason naming the document and the target.
QString StoreDocument(const css::uno::Reference<css::lang::XComponent>& doc, const QString& target,
                      const char* filter,
                      const std::vector<css::beans::PropertyValue>& extra = {});

}  // namespace sw
