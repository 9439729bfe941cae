#pragma once

#include <functional>

namespace velmor {

// The UI thread's queue. View-model state lives on the UI thread; work that finishes
// elsewhere (a thread-pool task, a watcher's callback) posts what must touch that state.
class IUiContext
{
public:
    virtual ~IUiContext() = default;

    // Runs `work` on the UI thread, after work posted before it. May be called from any
    // thread.
    virtual void Post(std::function<void()> work) = 0;
    // As Post, but after pending input and paint events (Qt::LowEventPriority): for
    // coalesced refreshes that should not delay what the user sees.
    virtual void PostLow(std::function<void()> work) = 0;
};

} // namespace velmor
