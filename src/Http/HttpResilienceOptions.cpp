/*
 * Builds the preset for the hosting-service clients and checks a set of options for values that
 * are out of range or contradict each other. Validate changes nothing and does not throw for a bad
 * value, so acting on the list is left to its caller.
 */
#include "Http/HttpResilienceOptions.h"

namespace velmor {

namespace {

QString Milliseconds(std::chrono::milliseconds value)
{
    return QString::number(value.count()) + QStringLiteral(" ms");
}

} // namespace

HttpResilienceOptions HttpResilienceOptions::HostingService()
{
    // Starts from the defaults, so a changed default reaches this preset too. The 120 s window is
    // exactly twice the 60 s attempt, the least that Validate accepts: raising AttemptTimeout
    // alone would break that rule.
    HttpResilienceOptions options;
    options.RetryUnsafeMethods = false;
    options.AttemptTimeout = std::chrono::seconds(60);
    options.TotalTimeout = std::chrono::seconds(150);
    options.SamplingDuration = std::chrono::seconds(120);
    return options;
}

QStringList HttpResilienceOptions::Validate() const
{
    QStringList problems;
    if (PermitLimit < 1)
        problems << QStringLiteral("The concurrency limit must allow at least one request.");
    if (MaxRetryAttempts < 0)
        problems << QStringLiteral("The number of retries cannot be negative.");
    if (BaseDelay.count() < 0)
        problems << QStringLiteral("The retry delay cannot be negative.");
    if (AttemptTimeout.count() <= 0)
        problems << QStringLiteral("The attempt time-out must be longer than zero.");
    if (BreakDuration.count() <= 0)
        problems << QStringLiteral("The break duration must be longer than zero.");
    // Written as a negated range so that NaN, for which both comparisons are false, is reported as
    // well.
    if (!(FailureRatio > 0.0 && FailureRatio <= 1.0))
        problems << QStringLiteral("The failure ratio must lie above 0 and at most 1.");
    if (MinimumThroughput < 1)
        problems << QStringLiteral("The minimum throughput must be at least one request.");
    // Equal time-outs pass: the first attempt may then use up the whole time.
    if (TotalTimeout < AttemptTimeout)
        problems << QStringLiteral("The total time-out (%1) must not be shorter than the attempt time-out (%2).")
                        .arg(Milliseconds(TotalTimeout), Milliseconds(AttemptTimeout));
    if (SamplingDuration < 2 * AttemptTimeout)
        problems << QStringLiteral("The sampling duration of the circuit breaker (%1) must be at least twice the attempt time-out (%2).")
                        .arg(Milliseconds(SamplingDuration), Milliseconds(AttemptTimeout));
    return problems;
}

} // namespace velmor
