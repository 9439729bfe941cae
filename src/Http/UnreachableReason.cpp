/*
 * Sorts a captured exception by rethrowing it and catching it by type, then gives the matching
 * sentence for the user. The second function builds on the first and adds cancellation and refused
 * requests.
 */
#include "Http/UnreachableReason.h"

#include "Foundation/OperationCanceledException.h"
#include "Http/HttpRequestException.h"

namespace velmor {

std::optional<QString> UnreachableReason(std::exception_ptr failure, const std::stop_token& stop)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpRequestException& requestFailure) {
        switch (requestFailure.Kind()) {
        case HttpFailureKind::TimedOut:
            return QStringLiteral("it did not answer in time.");
        case HttpFailureKind::CircuitOpen:
            return QStringLiteral("too many requests failed just now; try again in a moment.");
        case HttpFailureKind::Transport:
        case HttpFailureKind::Rejected:
            return requestFailure.Message();
        }
    } catch (const OperationCanceledException&) {
        // A cancellation the caller did not ask for is a time limit of the HTTP stack.
        if (!stop.stop_requested())
            return QStringLiteral("it did not answer in time.");
    } catch (...) {
    }
    // Reached by other exception types and by a cancellation the caller did request.
    return std::nullopt;
}

QString SendFailureReason(std::exception_ptr failure, const std::stop_token& stop)
{
    // Must come first: a request may fail with a timeout after the caller has cancelled, and the
    // cancellation has to win over that sentence.
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    if (std::optional<QString> reason = UnreachableReason(failure, stop))
        return *std::move(reason);
    try {
        // An exception that is not a VelmorException leaves the function from here unchanged.
        std::rethrow_exception(failure);
    } catch (const VelmorException& refusal) {
        return refusal.Message();
    }
}

} // namespace velmor
