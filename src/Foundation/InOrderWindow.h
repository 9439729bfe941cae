#pragma once

#include <QCoroTask>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <exception>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace velmor {

// Runs `start(index, token)` for every index below `count` with at most `window` of its
// tasks in flight, and hands each result to `take(index, result)` in index order: the
// caller sees what running them one after another would give, while their waits overlap
// (requests to one pipelined process arrive together, work on the pool runs side by
// side). The first failure in index order ends the run: the tasks in flight are stopped
// through their token, awaited, and the failure is rethrown. A stop request of `stop`
// reaches the tasks' token, and ends the run as the tasks report it.
//
// Pass `start` and `take` as named lambdas (g++ 12 destroys a closure temporary created
// inside a co_await expression twice).
template <typename Start, typename Take>
QCoro::Task<void> RunInOrderAsync(std::size_t count, std::size_t window, Start start, Take take, std::stop_token stop)
{
    using Task = std::invoke_result_t<Start&, std::size_t, std::stop_token>;
    std::stop_source inFlightStop;
    const std::stop_callback forward(stop, [&inFlightStop] { inFlightStop.request_stop(); });
    const std::stop_token token = inFlightStop.get_token();
    window = std::max<std::size_t>(window, 1);

    std::deque<Task> inFlight;
    std::size_t next = 0;
    std::size_t oldestIndex = 0;
    std::exception_ptr failure;
    for (;;) {
        while (!failure && next < count && inFlight.size() < window)
            inFlight.push_back(start(next++, token));
        if (inFlight.empty())
            break;
        Task oldest = std::move(inFlight.front());
        inFlight.pop_front();
        try {
            auto result = co_await std::move(oldest);
            if (!failure)
                take(oldestIndex, std::move(result));
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
                inFlightStop.request_stop();
            }
        }
        ++oldestIndex;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace velmor
