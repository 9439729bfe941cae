/*
 * Keeps the fixed GraphQL text for reading and changing pull requests; caller values travel as
 * variables, so nothing is spliced into the text. Queries start from owner, name and number, or
 * from a search string, and return node ids that the mutations take: PullRequestMergeSettings
 * yields the id for AddReview and the auto-merge pair, PullRequestThreads the ids for resolving
 * and replying. A review is built in steps: AddReview returns its id, AddReviewThread and
 * AddReviewReply attach to that id, and SubmitReview or DeleteReview ends it.
 */
#include "Providers/GitHub/GitHubQueries.h"

namespace velmor {

// The node types share no common fields here, so __typename tells the reader which fragment was
// filled in. A null $after asks for the first page; while hasNextPage is true, endCursor goes back
// in as $after, so 250 items take three requests. A force push carries both the old and the new
// head, while a plain commit carries only itself.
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

// Paging moves over threads only: the inner comments have no pageInfo, so a thread with 130
// comments arrives with its first 100. GitHub can give a null line for an outdated thread, which
// is why the original lines are read too, together with the originalCommit they were counted in.
const QString GitHubQueries::PullRequestThreads = QStringLiteral(
    "query PullRequestThreads($owner: String!, $name: String!, $number: Int!, $after: String) {\n"
    "  repository(owner: $owner, name: $name) {\n"
    "    pullRequest(number: $number) {\n"
    "      createdAt\n"
    "      headRefOid\n"
    "      baseRefOid\n"
    "      author { login }\n"
    "      reviewThreads(first: 100, after: $after) {\n"
    "        pageInfo { hasNextPage endCursor }\n"
    "        nodes {\n"
    "          id\n"
    "          isResolved\n"
    "          isOutdated\n"
    "          subjectType\n"
    "          path\n"
    "          diffSide\n"
    "          startDiffSide\n"
    "          line\n"
    "          startLine\n"
    "          originalLine\n"
    "          originalStartLine\n"
    "          comments(first: 100) {\n"
    "            nodes { databaseId body createdAt author { login } originalCommit { oid } }\n"
    "          }\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}");

// Takes the thread's node id, not a comment's databaseId. The reply has the same shape as that of
// UnresolveThread, and its isResolved is the state after the change.
const QString GitHubQueries::ResolveThread = QStringLiteral(
    "mutation ResolveThread($threadId: ID!) {\n"
    "  result: resolveReviewThread(input: { threadId: $threadId }) { thread { id isResolved } }\n"
    "}");

const QString GitHubQueries::UnresolveThread = QStringLiteral(
    "mutation UnresolveThread($threadId: ID!) {\n"
    "  result: unresolveReviewThread(input: { threadId: $threadId }) { thread { id isResolved } }\n"
    "}");

// The node id is read here because the mutations accept only ids, not the owner, name and number
// that the queries use. Nothing is paged, so there is no $after.
const QString GitHubQueries::PullRequestMergeSettings = QStringLiteral(
    "query PullRequestMergeSettings($owner: String!, $name: String!, $number: Int!) {\n"
    "  repository(owner: $owner, name: $name) {\n"
    "    autoMergeAllowed\n"
    "    mergeCommitAllowed\n"
    "    squashMergeAllowed\n"
    "    rebaseMergeAllowed\n"
    "    pullRequest(number: $number) { createdAt id }\n"
    "  }\n"
    "}");

// No event is sent, so GitHub leaves the new review pending until SubmitReview. commitOID ties the
// review to one commit, even if the branch moves on meanwhile.
const QString GitHubQueries::AddReview = QStringLiteral(
    "mutation AddReview($pullRequestId: ID!, $commitOID: GitObjectID!) {\n"
    "  result: addPullRequestReview(input: { pullRequestId: $pullRequestId, commitOID: $commitOID }) { pullRequestReview { id } }\n"
    "}");

const QString GitHubQueries::AddReviewThread = QStringLiteral(
    "mutation AddReviewThread($reviewId: ID!, $path: String!, $body: String!, $line: Int, $side: DiffSide, $startLine: Int, $startSide: DiffSide, $subjectType: PullRequestReviewThreadSubjectType) {\n"
    "  result: addPullRequestReviewThread(input: { pullRequestReviewId: $reviewId, path: $path, body: $body, line: $line, side: $side, startLine: $startLine, startSide: $startSide, subjectType: $subjectType }) {\n"
    "    thread { id comments(first: 1) { nodes { databaseId body createdAt author { login } } } }\n"
    "  }\n"
    "}");

// Needs both ids: the pending review that the reply belongs to and the thread it answers. The
// comment comes back with the same fields as the first comment in AddReviewThread.
const QString GitHubQueries::AddReviewReply = QStringLiteral(
    "mutation AddReviewReply($reviewId: ID!, $threadId: ID!, $body: String!) {\n"
    "  result: addPullRequestReviewThreadReply(input: { pullRequestReviewId: $reviewId, pullRequestReviewThreadId: $threadId, body: $body }) {\n"
    "    comment { databaseId body createdAt author { login } }\n"
    "  }\n"
    "}");

// The event decides the verdict and must be given; the body may be null.
const QString GitHubQueries::SubmitReview = QStringLiteral(
    "mutation SubmitReview($reviewId: ID!, $event: PullRequestReviewEvent!, $body: String) {\n"
    "  result: submitPullRequestReview(input: { pullRequestReviewId: $reviewId, event: $event, body: $body }) { pullRequestReview { id } }\n"
    "}");

const QString GitHubQueries::DeleteReview = QStringLiteral(
    "mutation DeleteReview($reviewId: ID!) {\n"
    "  result: deletePullRequestReview(input: { pullRequestReviewId: $reviewId }) { pullRequestReview { id } }\n"
    "}");

// GitHub's ISSUE search type covers issues and pull requests alike, so the query string must do
// the narrowing; an issue that slips through arrives as an empty object, since only the
// PullRequest fragment selects fields. A requested reviewer is likewise a login or a team's slug
// and name. There is no cursor variable, so hasNextPage can only tell that more than 50 matched.
const QString GitHubQueries::InboxSearch = QStringLiteral(
    "query InboxSearch($query: String!) {\n"
    "  viewer { login }\n"
    "  search(type: ISSUE, query: $query, first: 50) {\n"
    "    pageInfo { hasNextPage endCursor }\n"
    "    nodes {\n"
    "      ... on PullRequest {\n"
    "        number\n"
    "        title\n"
    "        body\n"
    "        isDraft\n"
    "        createdAt\n"
    "        url\n"
    "        headRefName\n"
    "        baseRefName\n"
    "        state\n"
    "        author { login }\n"
    "        repository { name owner { login } }\n"
    "        latestReviews(first: 20) { nodes { author { login } state } }\n"
    "        reviewRequests(first: 20) { nodes { requestedReviewer { ... on User { login } ... on Team { slug name } } } }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}");

// The last commit is the head, and its statusCheckRollup is null when nothing has reported on it.
// Check runs and commit statuses use different fields, told apart by __typename. Whether one is
// required depends on the pull request, hence the number passed to isRequired.
const QString GitHubQueries::PullRequestChecks = QStringLiteral(
    "query PullRequestChecks($owner: String!, $name: String!, $number: Int!) {\n"
    "  repository(owner: $owner, name: $name) {\n"
    "    pullRequest(number: $number) {\n"
    "      createdAt\n"
    "      reviewDecision\n"
    "      commits(last: 1) {\n"
    "        nodes {\n"
    "          commit {\n"
    "            statusCheckRollup {\n"
    "              contexts(first: 100) {\n"
    "                nodes {\n"
    "                  __typename\n"
    "                  ... on CheckRun { name status conclusion isRequired(pullRequestNumber: $number) }\n"
    "                  ... on StatusContext { context state isRequired(pullRequestNumber: $number) }\n"
    "                }\n"
    "              }\n"
    "            }\n"
    "          }\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}");

// GraphQL demands at least one selected field, and clientMutationId is the smallest choice. None
// is sent, so it comes back null, and success shows in the absence of errors, not in this value.
const QString GitHubQueries::EnableAutoMerge = QStringLiteral(
    "mutation EnableAutoMerge($pullRequestId: ID!, $mergeMethod: PullRequestMergeMethod!) {\n"
    "  result: enablePullRequestAutoMerge(input: { pullRequestId: $pullRequestId, mergeMethod: $mergeMethod }) { clientMutationId }\n"
    "}");

const QString GitHubQueries::DisableAutoMerge = QStringLiteral(
    "mutation DisableAutoMerge($pullRequestId: ID!) {\n"
    "  result: disablePullRequestAutoMerge(input: { pullRequestId: $pullRequestId }) { clientMutationId }\n"
    "}");

} // namespace velmor
