#pragma once

#include "Foundation/TimePoint.h"
#include "Foundation/TimeProvider.h"

#include <chrono>
#include <deque>

namespace velmor {

// Holds requests back from a service that keeps failing. It counts the outcomes of the
// attempts within the sampling window; once at least `minimumThroughput` of them were
// seen and at least `failureRatio` of them failed, it opens: every attempt is refused
// for `breakDuration`. Then one trial attempt goes through (the others are still refused)
// and closes the circuit when it succeeds or opens it again when it fails.
//
// One breaker serves every request of a client name, whatever host it goes to. Used on
// the event-loop thread only.
class CircuitBreaker
{
public:
    enum class State { Closed, Open, HalfOpen };

    CircuitBreaker(TimeProvider& time, double failureRatio, int minimumThroughput,
                   std::chrono::milliseconds samplingDuration, std::chrono::milliseconds breakDuration);

    // Whether an attempt may go now. In the half-open state only the first caller gets
    // through, as the trial.
    bool TryEnter();
    // The outcome of an attempt that `TryEnter` let through.
    void RecordSuccess();
    void RecordFailure();
    // An attempt that ended without an outcome (cancelled): a trial gives its place to the
    // next attempt.
    void RecordAbandoned();

    State CurrentState();
    std::chrono::milliseconds BreakDuration() const { return m_breakDuration; }

private:
    struct Sample
    {
        TimePoint At;
        bool Failed;
    };

    void Prune(TimePoint now);
    void Open(TimePoint now);

    TimeProvider& m_time;
    double m_failureRatio;
    int m_minimumThroughput;
    std::chrono::milliseconds m_samplingDuration;
    std::chrono::milliseconds m_breakDuration;

    State m_state = State::Closed;
    TimePoint m_openUntil;
    bool m_trialRunning = false;
    std::deque<Sample> m_samples;
    int m_failures = 0;
};

} // namespace velmor
