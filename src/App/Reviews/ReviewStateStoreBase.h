#pragma once

#include "App/Reviews/IReviewStateStore.h"

namespace velmor {

// The operations that every review-state store shares, built on two of its own: reading
// all states, and the one write path that changes the state under one key.
class ReviewStateStoreBase : public IReviewStateStore
{
public:
    ReviewState Load(const PullRequestRef& pullRequest) override;
    ReviewState LoadLocal(const QString& folder) override;
    ReviewState Update(const PullRequestRef& pullRequest, const ReviewStateChange& change, bool* written = nullptr) override;
    ReviewState UpdateLocal(const QString& folder, const ReviewStateChange& change, bool* written = nullptr) override;
    void AddLocalSnapshot(const QString& folder, const LocalSnapshot& snapshot, bool* written = nullptr) override;
    std::vector<ReviewState> RecentlyOpened(int count) override;
    OrderedMap<ReviewState> LoadAll() override;

    // Every stored state, in the store's order.
    virtual OrderedMap<ReviewState> States() = 0;
    // Stores what `change` returns under `key` (it receives the stored state or none) and
    // returns it, also when it was not stored.
    virtual ReviewState Update(const QString& key, const ReviewStateChange& change, bool* written = nullptr) = 0;

private:
    ReviewState LoadKey(const QString& key);
};

} // namespace velmor
