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
    QCoro::Task<ReviewState> Update(PullRequestRef pullRequest, ReviewStateChange change, bool* written = nullptr) override;
    QCoro::Task<ReviewState> UpdateLocal(QString folder, ReviewStateChange change, bool* written = nullptr) override;
    QCoro::Task<> AddLocalSnapshot(QString folder, LocalSnapshot snapshot, bool* written = nullptr) override;
    std::vector<ReviewState> RecentlyOpened(int count) override;
    OrderedMap<ReviewState> LoadAll() override;

    // Every stored state, in the store's order.
    virtual OrderedMap<ReviewState> States() = 0;
    // Stores what `change` returns under `key` (it receives the stored state or none) and
    // returns it, also when it was not stored.
    virtual QCoro::Task<ReviewState> Update(QString key, ReviewStateChange change, bool* written = nullptr) = 0;

private:
    ReviewState LoadKey(const QString& key);
};

} // namespace velmor
