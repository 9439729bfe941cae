#include "App/Reviews/ReviewStateSlot.h"

namespace velmor {

ReviewStateSlot::ReviewStateSlot(ReviewState state, WriteThrough writeThrough)
    : m_state(std::make_shared<ReviewState>(std::move(state)))
    , m_writeThrough(std::move(writeThrough))
{
}

ReviewStateSlot ReviewStateSlot::ForPullRequest(std::shared_ptr<IReviewStateStore> store, const PullRequestRef& pullRequest)
{
    ReviewState state = store->Load(pullRequest);
    return ReviewStateSlot(std::move(state), [store, pullRequest](ReviewStateChange change) {
        return store->Update(pullRequest, std::move(change));
    });
}

ReviewStateSlot ReviewStateSlot::ForFolder(std::shared_ptr<IReviewStateStore> store, const QString& folder)
{
    ReviewState state = store->LoadLocal(folder);
    return ReviewStateSlot(std::move(state), [store, folder](ReviewStateChange change) {
        return store->UpdateLocal(folder, std::move(change));
    });
}

QCoro::Task<ReviewState> ReviewStateSlot::Update(Change change)
{
    const std::shared_ptr<ReviewState> state = m_state;
    if (!m_writeThrough) {
        ReviewState next = change(*state);
        *state = next;
        co_return next;
    }
    // The slot's own state is read when the store has nothing, at the moment the change
    // runs: an earlier update of this slot has kept its result by then, as the store's
    // lock lets one change run after the other's update has ended.
    ReviewStateChange fromStored = [state, change = std::move(change)](std::optional<ReviewState> stored) {
        return change(stored ? *stored : *state);
    };
    ReviewState kept = co_await m_writeThrough(std::move(fromStored));
    *state = kept;
    co_return kept;
}

} // namespace velmor
