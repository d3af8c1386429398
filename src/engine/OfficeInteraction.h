#pragma once
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <atomic>

namespace sw {

// Answers the office's questions while a document loads, without ever
// waiting for a person: a password request fails the open, every other
// request takes its safe answer (disapprove, else abort).
class OfficeInteraction final
    : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    // A password was asked for (none given, or the one given was wrong).
    bool PasswordRequested() const { return passwordRequested_.load(); }

private:
    std::atomic<bool> passwordRequested_{false};
};

}  // namespace sw
