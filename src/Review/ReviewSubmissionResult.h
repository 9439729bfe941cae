#pragma once

#include "Review/PullRequestProviderException.h"
#include "Review/PullRequestRef.h"
#include "Review/ReviewComment.h"
#include "Review/ReviewSubmission.h"
#include "Review/SignInPrompts.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <stop_token>

namespace velmor {

class IPullRequestProvider;

// What came of publishing a review. After a provider failure, `Posted` names exactly the
// drafts that reached the service, so the caller can drop those and keep the rest.
struct ReviewSubmissionResult
{
    std::map<QString, ReviewComment> Posted; // by draft id
    bool Voted = false;
    // The failure that ended the submission early; compared by identity.
    std::shared_ptr<const PullRequestProviderException> Failure;

    // Posts the drafts one at a time in order through the provider's ordinary comment
    // operations, then casts the vote. A provider failure ends it early with a result that
    // carries the failure; any other failure (cancellation, a vote without a reviewer)
    // ends it with that failure.
    static QCoro::Task<ReviewSubmissionResult> PostOneByOneAsync(IPullRequestProvider* provider, PullRequestRef pullRequest,
                                                                 ReviewSubmission submission, SignInPrompts prompts,
                                                                 std::stop_token stop);

    bool operator==(const ReviewSubmissionResult&) const = default;

    QString ToString() const;
};

} // namespace velmor
