#pragma once

#include "App/Reviews/ReviewStateStoreBase.h"

namespace velmor {

// Review states kept in memory only, for a window that was given no store. It never
// prunes. One thread at a time.
class InMemoryReviewStateStore final : public ReviewStateStoreBase
{
public:
    using ReviewStateStoreBase::Update;
    QCoro::Task<ReviewState> Update(QString key, ReviewStateChange change, bool* written = nullptr) override;
    OrderedMap<ReviewState> States() override { return m_states; }

private:
    OrderedMap<ReviewState> m_states;
};

} // namespace velmor
