#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>

namespace velmor {

// One run of a long operation started through an OperationSlot.
class OperationRun
{
public:
    OperationRun() = default;

    // Stops when the run is replaced, stopped, or its caller's token stops.
    std::stop_token Token() const { return m_token; }

private:
    friend class OperationSlot;
    OperationRun(std::uint64_t id, std::stop_token token) : m_id(id), m_token(std::move(token)) {}

    std::uint64_t m_id = 0;
    std::stop_token m_token;
};

// One kind of long operation of a view model (loading the comparison, refreshing the
// list): starting a run cancels the previous one, and a result is applied only while its
// run is still the current one. UI thread only; tokens may be read anywhere.
//
//     const OperationRun run = m_compare.Start();
//     auto result = co_await CompareAsync(run.Token());
//     if (!alive || !m_compare.IsCurrent(run))
//         co_return;
class OperationSlot
{
public:
    OperationSlot();
    OperationSlot(const OperationSlot&) = delete;
    OperationSlot& operator=(const OperationSlot&) = delete;
    // Cancels the current run.
    ~OperationSlot();

    // Cancels the current run and starts a new one, which also stops when `callerToken`
    // does.
    OperationRun Start(std::stop_token callerToken = {});
    // Cancels the current run and forgets it.
    void Stop();
    // False for a run that was replaced, stopped or cancelled.
    bool IsCurrent(const OperationRun& run) const;

private:
    struct Current;

    std::uint64_t m_lastId = 0;
    std::unique_ptr<Current> m_current;
};

} // namespace velmor
