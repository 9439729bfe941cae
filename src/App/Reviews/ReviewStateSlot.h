#pragma once

#include "App/Reviews/IReviewStateStore.h"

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
    using WriteThrough = std::function<ReviewState(const ReviewStateChange&)>;

    explicit ReviewStateSlot(ReviewState state = ReviewState::Empty(), WriteThrough writeThrough = {});

    // A slot over a pull request's stored state, writing through to `store`.
    static ReviewStateSlot ForPullRequest(std::shared_ptr<IReviewStateStore> store, const PullRequestRef& pullRequest);
    // A slot over a local folder's stored state, writing through to `store`.
    static ReviewStateSlot ForFolder(std::shared_ptr<IReviewStateStore> store, const QString& folder);

    const ReviewState& State() const { return m_state; }

    // Applies `change` to the stored state (or to State when nothing is stored yet), keeps
    // the result and returns it. The kept state holds the change also when the store did
    // not write it.
    const ReviewState& Update(const std::function<ReviewState(const ReviewState&)>& change);

private:
    ReviewState m_state;
    WriteThrough m_writeThrough;
};

} // namespace velmor
