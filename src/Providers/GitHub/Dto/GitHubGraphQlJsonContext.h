/*
 * Declares the entry point that turns GraphQL JSON into typed records: the caller names T, and the
 * matching specialisation of Read is chosen at compile time. Read is static and the class holds no
 * data, so neither an object nor a set-up call is needed. A whole answer is read as a GqlResponse
 * around one of three root records; the record and connection forms serve its nested parts and can
 * also be called on their own for a piece of JSON.
 */
#pragma once

#include "Foundation/Json.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlCheckContext.h"
#include "Providers/GitHub/Dto/GqlComment.h"
#include "Providers/GitHub/Dto/GqlCommit.h"
#include "Providers/GitHub/Dto/GqlCommitNode.h"
#include "Providers/GitHub/Dto/GqlCommitRef.h"
#include "Providers/GitHub/Dto/GqlConnection.h"
#include "Providers/GitHub/Dto/GqlError.h"
#include "Providers/GitHub/Dto/GqlLatestReview.h"
#include "Providers/GitHub/Dto/GqlMutationData.h"
#include "Providers/GitHub/Dto/GqlMutationPayload.h"
#include "Providers/GitHub/Dto/GqlPageInfo.h"
#include "Providers/GitHub/Dto/GqlPullRequest.h"
#include "Providers/GitHub/Dto/GqlPullRequestData.h"
#include "Providers/GitHub/Dto/GqlRepository.h"
#include "Providers/GitHub/Dto/GqlRequestedReviewer.h"
#include "Providers/GitHub/Dto/GqlResponse.h"
#include "Providers/GitHub/Dto/GqlReview.h"
#include "Providers/GitHub/Dto/GqlReviewRequest.h"
#include "Providers/GitHub/Dto/GqlReviewThread.h"
#include "Providers/GitHub/Dto/GqlSearchData.h"
#include "Providers/GitHub/Dto/GqlSearchPullRequest.h"
#include "Providers/GitHub/Dto/GqlSearchRepository.h"
#include "Providers/GitHub/Dto/GqlStatusRollup.h"
#include "Providers/GitHub/Dto/GqlTimelineItem.h"

namespace velmor {

// The JSON of the GraphQL records, which are only read. Keys are the member names in
// camel case ("headRefOid"), except `Typename`'s "__typename", matched ignoring case; the
// rest as in `GitHubJsonContext`.
class GitHubGraphQlJsonContext
{
public:
    // The binding of T (see JsonBinding): every record above, the connections of each kind
    // of node, and the envelope of the answers to the pull-request documents, the inbox
    // search and the mutations.
    template <typename T>
    static T Read(const Json& json);
};

// These declarations must be seen before any use of Read with the same type, as C++ requires for
// explicit specialisations. Read has no general body, so a new record needs a line here and a
// definition in the source file; a type without them still compiles where it is used but fails at
// link time.
template <> GqlPageInfo GitHubGraphQlJsonContext::Read<GqlPageInfo>(const Json& json);
template <> GqlError GitHubGraphQlJsonContext::Read<GqlError>(const Json& json);
template <> GqlActor GitHubGraphQlJsonContext::Read<GqlActor>(const Json& json);
template <> GqlCommitRef GitHubGraphQlJsonContext::Read<GqlCommitRef>(const Json& json);
template <> GqlTimelineItem GitHubGraphQlJsonContext::Read<GqlTimelineItem>(const Json& json);
template <> GqlComment GitHubGraphQlJsonContext::Read<GqlComment>(const Json& json);
template <> GqlReviewThread GitHubGraphQlJsonContext::Read<GqlReviewThread>(const Json& json);
template <> GqlCheckContext GitHubGraphQlJsonContext::Read<GqlCheckContext>(const Json& json);
template <> GqlStatusRollup GitHubGraphQlJsonContext::Read<GqlStatusRollup>(const Json& json);
// A commit appears in three forms: GqlCommitNode is the list entry that wraps GqlCommit, GqlCommit
// leads to the check results, and GqlCommitRef holds the id and date.
template <> GqlCommit GitHubGraphQlJsonContext::Read<GqlCommit>(const Json& json);
template <> GqlCommitNode GitHubGraphQlJsonContext::Read<GqlCommitNode>(const Json& json);
template <> GqlPullRequest GitHubGraphQlJsonContext::Read<GqlPullRequest>(const Json& json);
template <> GqlRepository GitHubGraphQlJsonContext::Read<GqlRepository>(const Json& json);
template <> GqlPullRequestData GitHubGraphQlJsonContext::Read<GqlPullRequestData>(const Json& json);
template <> GqlSearchRepository GitHubGraphQlJsonContext::Read<GqlSearchRepository>(const Json& json);
template <> GqlLatestReview GitHubGraphQlJsonContext::Read<GqlLatestReview>(const Json& json);
template <> GqlRequestedReviewer GitHubGraphQlJsonContext::Read<GqlRequestedReviewer>(const Json& json);
template <> GqlReviewRequest GitHubGraphQlJsonContext::Read<GqlReviewRequest>(const Json& json);
template <> GqlSearchPullRequest GitHubGraphQlJsonContext::Read<GqlSearchPullRequest>(const Json& json);
template <> GqlSearchData GitHubGraphQlJsonContext::Read<GqlSearchData>(const Json& json);
template <> GqlReview GitHubGraphQlJsonContext::Read<GqlReview>(const Json& json);
template <> GqlMutationPayload GitHubGraphQlJsonContext::Read<GqlMutationPayload>(const Json& json);
template <> GqlMutationData GitHubGraphQlJsonContext::Read<GqlMutationData>(const Json& json);
// One line for each node type that some record holds as a paged list. They let a caller read a
// connection by itself, for instance a further page, without going through the record that
// contains it.
template <> GqlConnection<GqlTimelineItem> GitHubGraphQlJsonContext::Read<GqlConnection<GqlTimelineItem>>(const Json& json);
template <> GqlConnection<GqlReviewThread> GitHubGraphQlJsonContext::Read<GqlConnection<GqlReviewThread>>(const Json& json);
template <> GqlConnection<GqlComment> GitHubGraphQlJsonContext::Read<GqlConnection<GqlComment>>(const Json& json);
template <> GqlConnection<GqlCommitNode> GitHubGraphQlJsonContext::Read<GqlConnection<GqlCommitNode>>(const Json& json);
template <> GqlConnection<GqlCheckContext> GitHubGraphQlJsonContext::Read<GqlConnection<GqlCheckContext>>(const Json& json);
template <> GqlConnection<GqlSearchPullRequest> GitHubGraphQlJsonContext::Read<GqlConnection<GqlSearchPullRequest>>(const Json& json);
template <> GqlConnection<GqlLatestReview> GitHubGraphQlJsonContext::Read<GqlConnection<GqlLatestReview>>(const Json& json);
template <> GqlConnection<GqlReviewRequest> GitHubGraphQlJsonContext::Read<GqlConnection<GqlReviewRequest>>(const Json& json);
// The root record must suit the request that was sent: "repository" is read from pull-request
// data, "viewer" and "search" from search data, and "result" from mutation data.
template <> GqlResponse<GqlPullRequestData> GitHubGraphQlJsonContext::Read<GqlResponse<GqlPullRequestData>>(const Json& json);
template <> GqlResponse<GqlSearchData> GitHubGraphQlJsonContext::Read<GqlResponse<GqlSearchData>>(const Json& json);
template <> GqlResponse<GqlMutationData> GitHubGraphQlJsonContext::Read<GqlResponse<GqlMutationData>>(const Json& json);

} // namespace velmor
