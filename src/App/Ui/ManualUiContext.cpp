/*
 * Queues posted work under a mutex and runs it on whichever thread calls Drain, so a test decides
 * when it happens.
 */
#include "App/Ui/ManualUiContext.h"

namespace velmor {

void ManualUiContext::Post(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_normal.push_back(std::move(work));
}

void ManualUiContext::PostLow(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_low.push_back(std::move(work));
}

int ManualUiContext::Drain()
{
    int ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            // Chosen afresh for each item, so normal work posted by a low-priority item runs
            // before the next low one.
            auto& queue = !m_normal.empty() ? m_normal : m_low;
            if (queue.empty())
                return ran;
            // Taken off the queue before it runs, so work that throws is not run again.
            work = std::move(queue.front());
            queue.pop_front();
        }
        // Outside the lock: the work may post more.
        work();
        ++ran;
    }
}

int ManualUiContext::PendingCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_normal.size() + m_low.size());
}

} // namespace velmor
