#pragma once

#include "Foundation/TimeProvider.h"
#include "Http/CircuitBreaker.h"
#include "Http/ConcurrencyLimiter.h"
#include "Http/HttpDeadline.h"
#include "Http/HttpResilienceOptions.h"
#include "Http/HttpTransport.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

// The resilience stages of one client name, in the order of `HttpResilienceOptions`. The
// limiter and the breaker belong to the name, not to a host: a failing Enterprise host
// opens the "github" circuit for github.com as well, as one handler per name behaves.
// Used on the event-loop thread only.
class ResiliencePipeline
{
public:
    // A random number in [0, 1) for the jitter of the back-off.
    using RandomSource = std::function<double()>;

    ResiliencePipeline(HttpResilienceOptions options, TimeProvider& time, RandomSource random);

    const HttpResilienceOptions& Options() const { return m_options; }

    // Runs attempts of `attempt` until one is an answer to keep. The total deadline is
    // handed back with the answer, because it also bounds reading the body.
    struct Result
    {
        TransportAnswer Answer;
        std::shared_ptr<HttpDeadline> Total;
    };
    using Attempt = std::function<QCoro::Task<TransportAnswer>(std::stop_token)>;
    QCoro::Task<Result> SendAsync(QString method, Attempt attempt, std::stop_token token);

    // The wait before retry number `retry` (0 for the first) when the answer asks for none.
    std::chrono::milliseconds Backoff(int retry) const;
    // 408, 429 and 500 or above.
    static bool IsTransientStatus(int statusCode);
    // POST, PUT, PATCH, DELETE and CONNECT.
    static bool IsUnsafeMethod(const QString& method);

private:
    struct Outcome
    {
        std::optional<TransportAnswer> Answer;
        std::exception_ptr Failure;
        bool Transient = false;
    };

    QCoro::Task<TransportAnswer> RetryAsync(QString method, Attempt attempt, std::stop_token token);
    QCoro::Task<Outcome> AttemptAsync(Attempt attempt, std::stop_token token);
    std::chrono::milliseconds DelayBefore(const Outcome& outcome, int retry) const;

    HttpResilienceOptions m_options;
    TimeProvider& m_time;
    RandomSource m_random;
    ConcurrencyLimiter m_limiter;
    CircuitBreaker m_breaker;
};

} // namespace velmor
