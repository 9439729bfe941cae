#pragma once

#include "App/Reviews/ReviewStateStoreBase.h"

#include <mutex>

namespace velmor {

// Review states kept in memory only, for a window that was given no store. It never
// prunes. Writes come from one thread at a time; reading every state (States, LoadAll)
// may happen on another thread meanwhile.
class InMemoryReviewStateStore final : public ReviewStateStoreBase
{
public:
    using ReviewStateStoreBase::Update;
    QCoro::Task<ReviewState> Update(QString key, ReviewStateChange change, bool* written = nullptr) override;
    OrderedMap<ReviewState> States() override;

private:
    mutable std::mutex m_mutex;
    OrderedMap<ReviewState> m_states;
};

} // namespace velmor
