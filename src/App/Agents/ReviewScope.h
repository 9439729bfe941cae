#pragma once

#include "App/PullRequests/IterationComparison.h"
#include "Foundation/RecordText.h"

#include <optional>
#include <variant>

namespace velmor {

class PullRequestSession;

// Which iterations of a pull request a review context covers: the whole pull request at
// its latest iteration (the default), what changed since the reviewed iteration, or an
// explicit range of two iterations.
struct ReviewScope
{
    bool SinceReview = false;
    std::optional<int> FromIteration; // the left-hand iteration of an explicit range
    std::optional<int> ToIteration;   // the right-hand one; set only with FromIteration

    // Reads "A..B" (decimal digits only, 0 < A < B); none for anything else.
    static std::optional<ReviewScope> ParseRange(const QString& text);

    // The comparison the scope asks for in an opened session, or the sentence that tells
    // the user why the range does not fit the pull request. A reviewed iteration that is
    // not lower than the latest or not one of the session's is ignored.
    static std::variant<IterationComparison, QString> Resolve(const ReviewScope& scope, const PullRequestSession& session,
                                                              std::optional<int> reviewedIteration);

    bool operator==(const ReviewScope&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewScope"))
            .Add("SinceReview", SinceReview).Add("FromIteration", FromIteration).Add("ToIteration", ToIteration)
            .Text();
    }
};

} // namespace velmor
