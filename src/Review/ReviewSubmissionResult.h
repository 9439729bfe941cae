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
    // carries the failure, and so does a cancellation once a draft is posted (with
    // `CancelledAfterPosting`); any other failure (an earlier cancellation, a vote without
    // a reviewer) ends it with that failure.
    static QCoro::Task<ReviewSubmissionResult> PostOneByOneAsync(IPullRequestProvider* provider, PullRequestRef pullRequest,
                                                                 ReviewSubmission submission, SignInPrompts prompts,
                                                                 std::stop_token stop);

    // The failure of a submission cancelled after some of its drafts reached the service.
    // Those drafts are posted whatever comes after, so the submission ends with a result
    // that names them instead of ending as cancelled, which would have them posted again.
    static std::shared_ptr<const PullRequestProviderException> CancelledAfterPosting();

    bool operator==(const ReviewSubmissionResult&) const = default;

    QString ToString() const;
};

} // namespace velmor
