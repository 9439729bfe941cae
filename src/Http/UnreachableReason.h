#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <stop_token>

namespace velmor {

// Why a request that brought no answer could not reach its service, as the end of a
// sentence such as "Could not reach GitHub: …", or nothing when the failure is not one of
// reaching it (the caller's own cancellation among them). A time limit, also one the
// stack met as a cancellation the caller did not ask for, is "it did not answer in time.";
// an open breaker asks to try again in a moment; a transport failure or a refusal of the
// limiter gives its own sentence.
std::optional<QString> UnreachableReason(std::exception_ptr failure, const std::stop_token& stop);

// The end of the "Could not reach …" sentence for a request that failed to send: the
// unreachable reason, else the sentence of a request the HTTP layer refused to send (an
// address it cannot take). Whatever ended the request, the caller's own cancellation is
// thrown as OperationCanceledException; a failure that is neither is thrown as it is.
QString SendFailureReason(std::exception_ptr failure, const std::stop_token& stop);

} // namespace velmor
