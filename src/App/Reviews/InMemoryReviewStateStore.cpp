/*
 * Applies a change to a copy of the stored state and saves the result, completing without a
 * suspension.
 */
#include "App/Reviews/InMemoryReviewStateStore.h"

namespace velmor {

QCoro::Task<ReviewState> InMemoryReviewStateStore::Update(QString key, ReviewStateChange change, bool* written)
{
    std::optional<ReviewState> stored;
    {
        const std::lock_guard lock(m_mutex);
        if (const ReviewState* found = m_states.Find(key))
            stored = *found;
    }
    // Runs outside the lock, so a change may itself call States without deadlocking on the mutex.
    ReviewState state = change(std::move(stored));
    {
        const std::lock_guard lock(m_mutex);
        m_states.Set(key, state);
    }
    if (written)
        *written = true;
    co_return state;
}

OrderedMap<ReviewState> InMemoryReviewStateStore::States()
{
    const std::lock_guard lock(m_mutex);
    return m_states;
}

} // namespace velmor
