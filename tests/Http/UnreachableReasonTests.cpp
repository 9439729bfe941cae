// Why a request that brought no answer could not reach its service: the end of the
// providers' "Could not reach …" sentences.
#include "Foundation/ArgumentException.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpRequestException.h"
#include "Http/UnreachableReason.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmor {
namespace {

// Expects one sentence per kind of failure, or no value where there is nothing to say about the
// service.
TEST(UnreachableReasonTest, NamesTheReasonOfEachFailure)
{
    // Stopped before the table is read, so its tokens report a stop from the start. A default
    // token can never report one.
    std::stop_source cancelled;
    cancelled.request_stop();
    struct Case
    {
        const char* Name;
        std::exception_ptr Failure;
        bool Cancelled;
        std::optional<QString> Reason;
    };
    // The same cancellation appears twice and only the token tells the rows apart: without a stop
    // by the caller it counts as a time-out, with one it has no reason. Time-outs and the open
    // breaker get fixed sentences in place of the message "x", while transport and limiter
    // messages pass through unchanged.
    const Case cases[] = {
        {"a time-out", std::make_exception_ptr(HttpRequestException(HttpFailureKind::TimedOut, QStringLiteral("x"))), false,
         QStringLiteral("it did not answer in time.")},
        {"the stack's own cancellation", std::make_exception_ptr(OperationCanceledException()), false,
         QStringLiteral("it did not answer in time.")},
        {"the caller's cancellation", std::make_exception_ptr(OperationCanceledException()), true, std::nullopt},
        {"the breaker", std::make_exception_ptr(HttpRequestException(HttpFailureKind::CircuitOpen, QStringLiteral("x"))), false,
         QStringLiteral("too many requests failed just now; try again in a moment.")},
        {"the transport", std::make_exception_ptr(HttpRequestException(HttpFailureKind::Transport, QStringLiteral("Connection refused."))),
         false, QStringLiteral("Connection refused.")},
        {"the limiter", std::make_exception_ptr(HttpRequestException(HttpFailureKind::Rejected, QStringLiteral("Too many at once."))),
         false, QStringLiteral("Too many at once.")},
        {"anything else", std::make_exception_ptr(std::runtime_error("x")), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UnreachableReason(c.Failure, c.Cancelled ? cancelled.get_token() : std::stop_token()), c.Reason);
    }
}

TEST(UnreachableReasonTest, SendFailureReasonAlsoNamesARefusalAndLetsTheCallersCancellationThrough)
{
    const std::exception_ptr transport = std::make_exception_ptr(HttpRequestException(HttpFailureKind::Transport,
                                                                                      QStringLiteral("Connection refused.")));
    EXPECT_EQ(SendFailureReason(transport, std::stop_token()), QStringLiteral("Connection refused."));
    // An address refused before sending is explained by the exception's own message, without the
    // argument name "url".
    EXPECT_EQ(SendFailureReason(std::make_exception_ptr(ArgumentException(QStringLiteral("The address is not valid."), QStringLiteral("url"))), std::stop_token()),
              QStringLiteral("The address is not valid."));

    std::stop_source cancelled;
    cancelled.request_stop();
    // The caller's stop outranks the failure: the same transport error that gave a sentence above
    // now ends in a cancellation.
    EXPECT_THROW(SendFailureReason(transport, cancelled.get_token()), OperationCanceledException);
    // A failure it does not recognise is thrown on with its own type, where UnreachableReason
    // returns no value.
    EXPECT_THROW(SendFailureReason(std::make_exception_ptr(std::runtime_error("x")), std::stop_token()), std::runtime_error);
}

} // namespace
} // namespace velmor
