#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace velmor {

// The settings of a client's resilience pipeline, which runs from the outside in:
//
//   1. concurrency limiter: at most `PermitLimit` requests at once; a request beyond
//      that is refused at once, never queued;
//   2. total time-out: `TotalTimeout` for the whole request, retries and their waits
//      included, and for reading the answer's body;
//   3. retry: up to `MaxRetryAttempts` more attempts, waiting `BaseDelay` · 2^n (spread
//      by jitter) or what the server's Retry-After asks; requests with unsafe methods
//      only when `RetryUnsafeMethods`;
//   4. circuit breaker: after a sampling window of `SamplingDuration` that saw at least
//      `MinimumThroughput` attempts of which at least `FailureRatio` failed, every
//      request is refused for `BreakDuration`; then one trial request closes it again or
//      re-opens it;
//   5. attempt time-out: `AttemptTimeout` for one attempt, up to the answer's headers.
//
// Failures, for the retry and the breaker alike: answers 408, 429 and 500 or above,
// transport failures and attempt time-outs. The defaults are the standard handler's.
struct HttpResilienceOptions
{
    int PermitLimit = 1000;
    std::chrono::milliseconds TotalTimeout{30'000};
    int MaxRetryAttempts = 3;
    std::chrono::milliseconds BaseDelay{2'000};
    bool UseJitter = true;
    // POST, PUT, PATCH, DELETE and CONNECT are retried only when this is set.
    bool RetryUnsafeMethods = true;
    double FailureRatio = 0.1;
    int MinimumThroughput = 100;
    std::chrono::milliseconds SamplingDuration{30'000};
    std::chrono::milliseconds BreakDuration{5'000};
    std::chrono::milliseconds AttemptTimeout{10'000};

    // The pipeline of the hosting-service clients: unsafe methods never retried, 60 s per
    // attempt, 150 s in all, a sampling window of 120 s; the rest as the defaults.
    static HttpResilienceOptions HostingService();

    // One sentence for each rule the settings break; empty when they are sound.
    QStringList Validate() const;

    bool operator==(const HttpResilienceOptions&) const = default;
};

} // namespace velmor
