#include "App/Reviews/ReviewStateSlot.h"

namespace velmor {

ReviewStateSlot::ReviewStateSlot(ReviewState state, WriteThrough writeThrough)
    : m_state(std::move(state))
    , m_writeThrough(std::move(writeThrough))
{
}

ReviewStateSlot ReviewStateSlot::ForPullRequest(std::shared_ptr<IReviewStateStore> store, const PullRequestRef& pullRequest)
{
    ReviewState state = store->Load(pullRequest);
    return ReviewStateSlot(std::move(state), [store, pullRequest](const ReviewStateChange& change) {
        return store->Update(pullRequest, change);
    });
}

ReviewStateSlot ReviewStateSlot::ForFolder(std::shared_ptr<IReviewStateStore> store, const QString& folder)
{
    ReviewState state = store->LoadLocal(folder);
    return ReviewStateSlot(std::move(state), [store, folder](const ReviewStateChange& change) {
        return store->UpdateLocal(folder, change);
    });
}

const ReviewState& ReviewStateSlot::Update(const std::function<ReviewState(const ReviewState&)>& change)
{
    if (!m_writeThrough) {
        m_state = change(m_state);
        return m_state;
    }
    m_state = m_writeThrough([this, &change](std::optional<ReviewState> stored) {
        return change(stored ? *stored : m_state);
    });
    return m_state;
}

} // namespace velmor
