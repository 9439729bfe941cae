/*
 * Keeps a sliding window of attempt outcomes and moves between closed, open and half-open. Callers
 * ask TryEnter first and then report one outcome for each admitted attempt; the reports drive the
 * state changes. No timer runs: the end of a break is noticed only when the state is next asked
 * for.
 */
#include "Http/CircuitBreaker.h"

namespace velmor {

CircuitBreaker::CircuitBreaker(TimeProvider& time, double failureRatio, int minimumThroughput,
                               std::chrono::milliseconds samplingDuration, std::chrono::milliseconds breakDuration)
    : m_time(time)
    , m_failureRatio(failureRatio)
    , m_minimumThroughput(minimumThroughput)
    , m_samplingDuration(samplingDuration)
    , m_breakDuration(breakDuration)
{
}

CircuitBreaker::State CircuitBreaker::CurrentState()
{
    if (m_state == State::Open && m_time.GetUtcNow() >= m_openUntil)
        m_state = State::HalfOpen;
    return m_state;
}

bool CircuitBreaker::TryEnter()
{
    switch (CurrentState()) {
    case State::Closed:
        return true;
    case State::Open:
        return false;
    case State::HalfOpen:
        if (m_trialRunning)
            return false;
        m_trialRunning = true;
        return true;
    }
    return false;
}

// Uses m_state as it stands, so a late outcome arriving while the circuit is open is dropped. A
// successful trial starts again with an empty window.
void CircuitBreaker::RecordSuccess()
{
    const TimePoint now = m_time.GetUtcNow();
    if (m_state == State::HalfOpen) {
        m_trialRunning = false;
        m_state = State::Closed;
        m_samples.clear();
        m_failures = 0;
        return;
    }
    if (m_state != State::Closed)
        return;
    Prune(now);
    m_samples.push_back({now, false});
}

void CircuitBreaker::RecordFailure()
{
    const TimePoint now = m_time.GetUtcNow();
    if (m_state == State::HalfOpen) {
        m_trialRunning = false;
        Open(now);
        return;
    }
    if (m_state != State::Closed)
        return;
    Prune(now);
    m_samples.push_back({now, true});
    ++m_failures;
    const int throughput = static_cast<int>(m_samples.size());
    // With a ratio of 0.5 and a minimum of 10, the tenth sample opens the circuit if it is the
    // fifth failure (5 >= 5.0).
    if (throughput >= m_minimumThroughput && m_failures >= m_failureRatio * throughput)
        Open(now);
}

void CircuitBreaker::RecordAbandoned()
{
    if (m_state == State::HalfOpen)
        m_trialRunning = false;
}

void CircuitBreaker::Prune(TimePoint now)
{
    const TimePoint windowStart = now - std::chrono::duration_cast<TimePoint::Ticks>(m_samplingDuration);
    // Samples are in time order, so the expired ones are at the front. m_failures must keep
    // matching the failed samples left.
    while (!m_samples.empty() && m_samples.front().At <= windowStart) {
        if (m_samples.front().Failed)
            --m_failures;
        m_samples.pop_front();
    }
}

void CircuitBreaker::Open(TimePoint now)
{
    m_state = State::Open;
    m_openUntil = now + std::chrono::duration_cast<TimePoint::Ticks>(m_breakDuration);
    m_samples.clear();
    m_failures = 0;
}

} // namespace velmor
