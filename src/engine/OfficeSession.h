#pragma once
#include "engine/OfficeProcess.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

namespace sw {

// A started office and the UNO connection to it.
class OfficeSession {
public:
    explicit OfficeSession(const QString& binary);
    ~OfficeSession();
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    // Starts the office and connects to its pipe, trying until it accepts
    // or it ends (the caller's watchdog ends it at the time limit). Empty on
    // success, else the reason.
    QString Open();
    // The product version over the live connection; throws when the office
    // has gone away.
    QString ReadVersion();
    // Asks the office to quit, kills it after graceMs, removes its profile.
    void Close(int graceMs);

    OfficeProcess& Process() { return process_; }
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }
    const css::uno::Reference<css::frame::XDesktop2>& Desktop() const { return desktop_; }

private:
    QString programDir_;
    OfficeProcess process_;
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
};

}  // namespace sw
