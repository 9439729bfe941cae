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

} // namespace velmor
