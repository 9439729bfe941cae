#include "App/Reviews/InMemoryReviewStateStore.h"

namespace velmor {

ReviewState InMemoryReviewStateStore::Update(const QString& key, const ReviewStateChange& change, bool* written)
{
    const ReviewState* stored = m_states.Find(key);
    ReviewState state = change(stored ? std::optional<ReviewState>(*stored) : std::nullopt);
    m_states.Set(key, state);
    if (written)
        *written = true;
    return state;
}

} // namespace velmor
