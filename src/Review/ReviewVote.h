#pragma once

#include <QObject>

namespace velmor {
namespace ReviewVoteMeta {
Q_NAMESPACE

// A reviewer's vote on a pull request.
enum class ReviewVote {
    None = 0,
    Approved = 1,
    ApprovedWithSuggestions = 2,
    WaitingForAuthor = 3,
    Rejected = 4,
};
Q_ENUM_NS(ReviewVote)

} // namespace ReviewVoteMeta
using ReviewVoteMeta::ReviewVote;
} // namespace velmor
