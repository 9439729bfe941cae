#pragma once

#include "App/Reviews/IReviewStateStore.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace velmor {

// A document's current review state, shared by the view models inside it, with an
// optional write-through into the review-state store. With a store every change starts
// from the state as stored at that moment, so that a document never overwrites what
// another window or an agent command stored since it read the state. Used from the UI
// thread; takes no lock.
class ReviewStateSlot
{
public:
    // Takes a change of the stored state and returns the state that the store kept.
    using WriteThrough = std::function<QCoro::Task<ReviewState>(ReviewStateChange)>;
    // A change of the document's state; with a store it runs on the thread pool.
    using Change = std::function<ReviewState(const ReviewState&)>;

    explicit ReviewStateSlot(ReviewState state = ReviewState::Empty(), WriteThrough writeThrough = {});
    ReviewStateSlot(ReviewStateSlot&&) noexcept = default;
    ReviewStateSlot& operator=(ReviewStateSlot&&) noexcept = default;
    ReviewStateSlot(const ReviewStateSlot&) = delete;
    ReviewStateSlot& operator=(const ReviewStateSlot&) = delete;

    // A slot over a pull request's stored state, writing through to `store`.
    static ReviewStateSlot ForPullRequest(std::shared_ptr<IReviewStateStore> store, const PullRequestRef& pullRequest);
    // A slot over a local folder's stored state, writing through to `store`.
    static ReviewStateSlot ForFolder(std::shared_ptr<IReviewStateStore> store, const QString& folder);

    const ReviewState& State() const { return *m_state; }

    // Applies `change` to the stored state (or to State when nothing is stored yet), keeps
    // the result and returns it. The kept state holds the change also when the store did
    // not write it. The slot may be replaced while an update is under way; the update
    // then changes only the store.
    QCoro::Task<ReviewState> Update(Change change);

private:
    // Shared with the updates under way, which outlive a slot that is replaced meanwhile.
    std::shared_ptr<ReviewState> m_state;
    WriteThrough m_writeThrough;
};

} // namespace velmor
