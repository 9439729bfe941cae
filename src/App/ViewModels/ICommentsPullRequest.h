#pragma once

#include "App/PullRequests/IterationComparison.h"
#include "Review/ReviewIdentity.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

class PullRequestSession;

// What the review comments read from the pull-request panel they belong to, and the two
// values they write back to it.
class ICommentsPullRequest
{
public:
    virtual ~ICommentsPullRequest() = default;

    virtual const PullRequestSession& Session() const = 0;
    // The compared iterations, as they are at the moment of the call.
    virtual IterationComparison Comparison() const = 0;
    // The numbers of the chosen iteration and base (none for the merge base).
    virtual std::optional<int> SelectedIterationNumber() const = 0;
    virtual std::optional<int> SelectedBaseNumber() const = 0;
    // The signed-in user, once known.
    virtual std::optional<ReviewIdentity> Me() const = 0;
    virtual std::vector<ReviewIdentity> ReviewerIdentities() const = 0;
    virtual std::optional<QString> ActionError() const = 0;
    virtual void SetActionError(std::optional<QString> message) = 0;
    virtual void SetDiscussionCount(int count) = 0;
};

} // namespace velmor
