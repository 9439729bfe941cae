#pragma once

#include "App/Reviews/ReviewState.h"
#include "Review/PullRequestRef.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace velmor {

// A change of a stored review state: the stored state (none when nothing is stored) to
// the new state. A file store runs it on the thread pool while the caller awaits.
using ReviewStateChange = std::function<ReviewState(std::optional<ReviewState>)>;

// Keeps one ReviewState per pull request and per local folder under a review key. The
// writes are awaitable and take an optional `written` flag, which must live until they
// end, that tells whether the change was stored (a file store does not store it when its
// file is from a newer version, cannot be read, or the write failed); the returned state
// is the change's result either way.
class IReviewStateStore
{
public:
    virtual ~IReviewStateStore() = default;

    virtual ReviewState Load(const PullRequestRef& pullRequest) = 0;
    virtual ReviewState LoadLocal(const QString& folder) = 0;
    virtual QCoro::Task<ReviewState> Update(PullRequestRef pullRequest, ReviewStateChange change, bool* written = nullptr) = 0;
    // As Update, but the stored state keeps the snapshots it had, whatever the change did
    // with them.
    virtual QCoro::Task<ReviewState> UpdateLocal(QString folder, ReviewStateChange change, bool* written = nullptr) = 0;
    virtual QCoro::Task<> AddLocalSnapshot(QString folder, LocalSnapshot snapshot, bool* written = nullptr) = 0;
    // The states with a LastOpened, newest first, at most `count` of them.
    virtual std::vector<ReviewState> RecentlyOpened(int count) = 0;
    virtual OrderedMap<ReviewState> LoadAll() = 0;

    static constexpr QLatin1String LocalKeyPrefix{"local|"};

    // "<provider id>|<canonical repository address>|<number>".
    static QString Key(const PullRequestRef& pullRequest);
    // "local|" and the folder's absolute, normalised path without a trailing separator.
    // Throws ArgumentException ("folder") for an empty path or one holding a NUL.
    static QString LocalKey(const QString& folder);
    static bool IsLocalKey(const QString& key);
    // The snapshots with other ids, of those the last four, then `snapshot`: at most five,
    // oldest first, no id twice.
    static std::vector<LocalSnapshot> WithSnapshot(const std::vector<LocalSnapshot>& snapshots, const LocalSnapshot& snapshot);

protected:
    IReviewStateStore() = default;
    IReviewStateStore(const IReviewStateStore&) = default;
    IReviewStateStore& operator=(const IReviewStateStore&) = default;
};

} // namespace velmor
