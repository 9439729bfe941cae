/*
 * Runs a request through limiter, total time-out, retries, breaker and attempt time-out, nested in
 * that order. SendAsync holds the first two and calls RetryAsync, which calls AttemptAsync once
 * per try. AttemptAsync returns retryable failures as an Outcome and throws what must end the
 * request at once. Each layer hands its deadline's token inward, so an outer stop reaches the
 * running attempt and the waits.
 */
#include "Http/ResiliencePipeline.h"

#include "Foundation/OperationCanceledException.h"
#include "Foundation/Delay.h"
#include "Http/HttpMethod.h"
#include "Http/HttpRequestException.h"
#include "Http/RetryAfter.h"

#include <QNetworkReply>

#include <cmath>

namespace velmor {

ResiliencePipeline::ResiliencePipeline(HttpResilienceOptions options, TimeProvider& time, RandomSource random)
    : m_options(std::move(options))
    , m_time(time)
    , m_random(std::move(random))
    , m_limiter(m_options.PermitLimit)
    , m_breaker(time, m_options.FailureRatio, m_options.MinimumThroughput, m_options.SamplingDuration, m_options.BreakDuration)
{
}

bool ResiliencePipeline::IsTransientStatus(int statusCode)
{
    return statusCode == 408 || statusCode == 429 || statusCode >= 500;
}

bool ResiliencePipeline::IsUnsafeMethod(const QString& method)
{
    return velmor::IsUnsafeMethod(method);
}

std::chrono::milliseconds ResiliencePipeline::Backoff(int retry) const
{
    // With a base of 2000 ms, retries 0, 1 and 2 wait 2000, 4000 and 8000 ms before jitter.
    double delay = static_cast<double>(m_options.BaseDelay.count()) * std::pow(2.0, retry);
    // Spread by up to a quarter either way, so that clients that failed together do not
    // all come back at the same moment.
    if (m_options.UseJitter)
        delay *= 0.75 + 0.5 * m_random();
    return std::chrono::milliseconds(std::llround(delay));
}

std::chrono::milliseconds ResiliencePipeline::DelayBefore(const Outcome& outcome, int retry) const
{
    if (outcome.Answer) {
        const QNetworkReply& reply = *outcome.Answer->Reply;
        if (reply.hasRawHeader("Retry-After")) {
            const QString value = QString::fromLatin1(reply.rawHeader("Retry-After"));
            // A wait the server asked for is used as it is, without jitter; one that cannot be
            // parsed falls back to the backoff.
            if (const std::optional<std::chrono::milliseconds> wait = ParseRetryAfter(value, m_time.GetUtcNow()))
                return *wait;
        }
    }
    return Backoff(retry);
}

QCoro::Task<ResiliencePipeline::Result> ResiliencePipeline::SendAsync(QString method, Attempt attempt, std::stop_token token)
{
    // Kept in this frame through all retries and waits, and not passed on with the Result, so
    // reading the body later does not count against the limit.
    ConcurrencyLimiter::Lease lease = m_limiter.TryAcquire();
    if (!lease.IsAcquired())
        throw HttpRequestException(HttpFailureKind::Rejected,
                                   QStringLiteral("Too many requests are already under way (at most %1 at once).")
                                       .arg(m_limiter.PermitLimit()));
    // Shared because it leaves with the Result, where it can go on to bound the reading of the
    // body.
    auto total = std::make_shared<HttpDeadline>(m_time, m_options.TotalTimeout, token);
    try {
        const std::stop_token totalToken = total->Token();
        TransportAnswer answer = co_await RetryAsync(std::move(method), std::move(attempt), totalToken);
        co_return Result{std::move(answer), std::move(total)};
    } catch (const OperationCanceledException&) {
        // The caller's stop comes first: only a cancellation caused by the total time-out alone
        // becomes TimedOut.
        if (token.stop_requested() || !total->Expired())
            throw;
    }
    throw HttpRequestException(HttpFailureKind::TimedOut, total->Describe());
}

QCoro::Task<TransportAnswer> ResiliencePipeline::RetryAsync(QString method, Attempt attempt, std::stop_token token)
{
    const bool mayRetry = m_options.RetryUnsafeMethods || !IsUnsafeMethod(method);
    for (int retry = 0;; ++retry) {
        Outcome outcome = co_await AttemptAsync(attempt, token);
        // `retry` counts the retries already made, so a limit of 3 allows four attempts.
        if (!outcome.Transient || !mayRetry || retry >= m_options.MaxRetryAttempts) {
            // When retries are used up, a stored failure is thrown, but a transient answer such as
            // a 503 is returned as an ordinary answer.
            if (outcome.Failure)
                std::rethrow_exception(outcome.Failure);
            co_return std::move(*outcome.Answer);
        }
        // Worked out before the answer is dropped, since Retry-After is read from its reply. The
        // answer then goes before the wait, so it is not held meanwhile.
        const std::chrono::milliseconds delay = DelayBefore(outcome, retry);
        outcome.Answer.reset();
        co_await DelayAsync(&m_time, delay, token);
    }
}

QCoro::Task<ResiliencePipeline::Outcome> ResiliencePipeline::AttemptAsync(Attempt attempt, std::stop_token token)
{
    // Thrown outside the try block, so a refusal is neither recorded nor retried. Once TryEnter
    // has let an attempt in, every path below records exactly one result.
    if (!m_breaker.TryEnter())
        throw HttpRequestException(HttpFailureKind::CircuitOpen,
                                   QStringLiteral("Too many requests failed just now; requests are held back for %1.")
                                       .arg(HttpDeadline::DescribeDuration(m_breaker.BreakDuration())));
    HttpDeadline deadline(m_time, m_options.AttemptTimeout, token);
    Outcome outcome;
    try {
        const std::stop_token attemptToken = deadline.Token();
        outcome.Answer = co_await attempt(attemptToken);
        outcome.Transient = IsTransientStatus(outcome.Answer->StatusCode());
    } catch (const OperationCanceledException&) {
        // `token` carries both the caller's stop and the total time-out. Neither says anything
        // about the server, so the attempt is recorded as abandoned, not as failed.
        if (token.stop_requested() || !deadline.Expired()) {
            m_breaker.RecordAbandoned();
            throw;
        }
        outcome.Failure = std::make_exception_ptr(HttpRequestException(HttpFailureKind::TimedOut, deadline.Describe()));
        outcome.Transient = true;
    } catch (const HttpRequestException&) {
        outcome.Failure = std::current_exception();
        outcome.Transient = true;
    } catch (...) {
        m_breaker.RecordAbandoned();
        throw;
    }
    // Any answer that is not transient counts as a success here, a 404 included.
    if (outcome.Transient)
        m_breaker.RecordFailure();
    else
        m_breaker.RecordSuccess();
    co_return outcome;
}

} // namespace velmor
