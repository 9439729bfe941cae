#pragma once

#include "App/Reviews/LocalSnapshot.h"
#include "App/Reviews/StoredSuggestion.h"
#include "Foundation/OrderedMap.h"
#include "Review/CommentDraft.h"
#include "Review/CommentOrigin.h"

#include <optional>
#include <vector>

namespace velmor {

// What one pull request's or one local folder's review needs to be picked up again.
// Changes are copies with members replaced.
struct ReviewState
{
    std::optional<int> ReviewedIteration; // the iteration last marked reviewed
    OrderedMap<QString> Viewed;           // path → blob id of the version marked viewed
    std::optional<TimePoint> LastOpened;
    // Filled when a pull request is opened, for lists of recent reviews; none for folders.
    std::optional<QString> Title;
    std::optional<QString> WebUrl;
    std::optional<QString> RepositoryName;
    std::optional<QString> ProviderId;
    std::optional<QString> RepositoryUrl;
    std::vector<CommentDraft> Drafts;              // the pending review's comments, in order
    OrderedMap<QString> Composing;                 // composer key → unsent text
    OrderedMap<CommentOrigin> CommentOrigins;      // published comment id → its agent suggestion
    std::vector<StoredSuggestion> Suggestions;     // agent suggestions or private notes
    std::vector<LocalSnapshot> LocalSnapshots;     // folders only: oldest first, at most 5

    // The state every reader returns when nothing is stored.
    static const ReviewState& Empty();

    // A copy with `path` marked viewed at `blobId`, or with its mark removed.
    ReviewState WithViewed(const QString& path, const QString& blobId, bool viewed) const;

    bool operator==(const ReviewState&) const = default;

    QString ToString() const;
};

} // namespace velmor
