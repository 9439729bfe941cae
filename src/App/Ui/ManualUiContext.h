#pragma once

#include "App/Ui/IUiContext.h"

#include <deque>
#include <mutex>

namespace velmor {

// The test double of the UI queue: posts from any thread are kept until Drain runs them
// on the draining thread.
class ManualUiContext final : public IUiContext
{
public:
    void Post(std::function<void()> work) override;
    void PostLow(std::function<void()> work) override;

    // Runs queued work, normal before low priority and each in posting order, including
    // work posted while draining, until nothing is left. Returns how many ran.
    int Drain();
    int PendingCount() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_normal;
    std::deque<std::function<void()>> m_low;
};

} // namespace velmor
