#include "App/Reviews/InMemoryReviewStateStore.h"

namespace velmor {

QCoro::Task<ReviewState> InMemoryReviewStateStore::Update(QString key, ReviewStateChange change, bool* written)
{
    std::optional<ReviewState> stored;
    if (const ReviewState* found = m_states.Find(key))
        stored = *found;
    ReviewState state = change(std::move(stored));
    m_states.Set(key, state);
    if (written)
        *written = true;
    co_return state;
}

} // namespace velmor
