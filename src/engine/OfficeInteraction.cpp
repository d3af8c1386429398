/*
 * handle sorts each office request by its type. A password request sets the flag and takes the
 * abort continuation; any other request takes disapprove, else abort.
 */
#include "engine/OfficeInteraction.h"
#include "engine/OfficeUnoText.h"

#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>

using namespace css;

namespace sw {

namespace {

// Returns the first continuation that supports Choice, or an empty reference.
template <class Choice>
uno::Reference<task::XInteractionContinuation> Find(
    const uno::Sequence<uno::Reference<task::XInteractionContinuation>>& choices)
{
    for (const auto& choice : choices) {
        if (uno::Reference<Choice>(choice, uno::UNO_QUERY).is())
            return choice;
    }
    return {};
}

}  // namespace

void OfficeInteraction::handle(const uno::Reference<task::XInteractionRequest>& request)
{
    if (!request.is())
        return;
    const uno::Any what = request->getRequest();
    const auto choices = request->getContinuations();
    uno::Reference<task::XInteractionContinuation> answer;
    // isAssignableFrom also matches request types derived from PasswordRequest.
    if (cppu::UnoType<task::PasswordRequest>::get().isAssignableFrom(what.getValueType())) {
        passwordRequested_.store(true);
        answer = Find<task::XInteractionAbort>(choices);
    } else {
        answer = Find<task::XInteractionDisapprove>(choices);
        if (!answer.is())
            answer = Find<task::XInteractionAbort>(choices);
    }
    // When neither continuation is offered, nothing is selected.
    if (answer.is())
        answer->select();
}

}  // namespace sw
