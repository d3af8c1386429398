#pragma once
#include "engine/Host.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

namespace sw {

// Loads one document in the office (hidden, macros off, no questions asked),
// fills an empty title with the source's file name, exports it as PDF into
// the job's spool file and closes it. Empty on success, else the reason.
// Throws css::lang::DisposedException when the office connection is lost.
QString ExportToSpool(const css::uno::Reference<css::uno::XComponentContext>& context,
                      const css::uno::Reference<css::frame::XDesktop2>& desktop,
                      const PrintJob& job, const QString& kind);

}  // namespace sw
