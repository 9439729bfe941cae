#pragma once

#include "Foundation/Json.h"
#include "Review/AccountDiscovery.h"
#include "Review/CommentDraft.h"
#include "Review/PolicyEvaluation.h"
#include "Review/ProviderCapabilities.h"
#include "Review/ProviderAccount.h"
#include "Review/PullRequest.h"
#include "Review/PullRequestRef.h"
#include "Review/PullRequestReviewer.h"
#include "Review/PullRequestSummary.h"
#include "Review/RepositoryRef.h"
#include "Review/ReviewIdentity.h"
#include "Review/ReviewIteration.h"
#include "Review/ReviewSubmission.h"
#include "Review/ReviewSubmissionResult.h"
#include "Review/ReviewThread.h"
#include "Review/ThreadAnchor.h"

namespace velmor::probe {

// The review records as the provider probes print them: one JSON object per record with
// its members in order under their own names, enumerations by name, points in time in
// ISO 8601, web addresses fully encoded, absent values as null.
Json ToJson(const RepositoryRef& repository);
Json ToJson(const PullRequestRef& pullRequest);
Json ToJson(const ReviewIdentity& identity);
Json ToJson(const PullRequest& pullRequest);
Json ToJson(const ReviewIteration& iteration);
Json ToJson(const ProviderAccount& account);
Json ToJson(const AccountDiscovery& discovery);
Json ToJson(const ProviderCapabilities& capabilities);
Json ToJson(const ThreadAnchor& anchor);
Json ToJson(const ReviewComment& comment);
Json ToJson(const ReviewThread& thread);
Json ToJson(const PullRequestReviewer& reviewer);
Json ToJson(const PolicyEvaluation& evaluation);
Json ToJson(const PullRequestSummary& summary);
// "Posted" as an object keyed by draft id, "Voted", and "Failure" as {"kind", "message"}
// or null.
Json ToJson(const ReviewSubmissionResult& result);

// Records read back in the form they are printed in; a missing member reads as its type's
// default. Content that does not fit fails with a sentence.
ThreadAnchor ThreadAnchorFromJson(const Json& value);
ReviewIdentity ReviewIdentityFromJson(const Json& value);
CommentDraft CommentDraftFromJson(const Json& value);
ReviewComment ReviewCommentFromJson(const Json& value);
ReviewThread ReviewThreadFromJson(const Json& value);
// {"Drafts": [CommentDraft, …], "Vote": NAME, "Reviewer": IDENTITY}.
ReviewSubmission ReviewSubmissionFromJson(const Json& value);
// {"Host", "Organization", "Projects"}: an account of the provider `providerId`.
ProviderAccount ProviderAccountFromJson(const Json& value, const QString& providerId);

// A list of records, or none as null.
template <typename T>
Json ToJson(const std::vector<T>& records)
{
    Json array = Json::array();
    for (const T& record : records)
        array.push_back(ToJson(record));
    return array;
}

template <typename T>
Json ToJson(const std::optional<T>& record)
{
    return record ? ToJson(*record) : Json(nullptr);
}

} // namespace velmor::probe
