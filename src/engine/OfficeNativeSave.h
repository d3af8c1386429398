#pragma once
#include "engine/Host.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>
#include <QStringList>

namespace sw {

// Opens the job's document and has the office write it in the job's format
// (with the plugin macros around the save when asked), then closes it
// without saving. Empty on success, else the reason. Throws
// css::lang::DisposedException when the office connection is lost.
QString SaveNatively(const css::uno::Reference<css::uno::XComponentContext>& context,
                     const css::uno::Reference<css::frame::XDesktop2>& desktop, const SaveJob& job,
                     const QString& kind);

// A new text document with zero margins, the page as large as the first
// picture, one picture per page in the given order, stored at target with
// the text-document filter. Empty on success, else the reason.
QString WriteImageDocument(const css::uno::Reference<css::uno::XComponentContext>& context,
                           const css::uno::Reference<css::frame::XDesktop2>& desktop,
                           const QStringList& pictures, const QString& target,
                           const QString& filter);

}  // namespace sw
