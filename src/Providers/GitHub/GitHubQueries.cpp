#include "Providers/GitHub/GitHubQueries.h"

namespace velmor {

const QString GitHubQueries::PullRequestTimeline = QStringLiteral(
    "query PullRequestTimeline($owner: String!, $name: String!, $number: Int!, $after: String) {\n"
    "  repository(owner: $owner, name: $name) {\n"
    "    pullRequest(number: $number) {\n"
    "      createdAt\n"
    "      headRefOid\n"
    "      baseRefOid\n"
    "      author { login }\n"
    "      timelineItems(first: 100, after: $after, itemTypes: [PULL_REQUEST_COMMIT, PULL_REQUEST_REVIEW, HEAD_REF_FORCE_PUSHED_EVENT]) {\n"
    "        pageInfo { hasNextPage endCursor }\n"
    "        nodes {\n"
    "          __typename\n"
    "          ... on PullRequestCommit { commit { oid committedDate } }\n"
    "          ... on PullRequestReview { submittedAt createdAt author { login } commit { oid } }\n"
    "          ... on HeadRefForcePushedEvent { createdAt actor { login } beforeCommit { oid } afterCommit { oid } }\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}");

} // namespace velmor
