/*
 * Turns the parsed JSON of GitHub's GraphQL answers into the Gql records. An answer enters as a
 * GqlResponse, whose data goes to the reader of its root record; from there each reader hands
 * nested objects to the readers of their own types, down to leaves such as GqlActor. Paged lists
 * pass through ReadConnection on the way. The readers share no state. They fill their records by
 * position through a braced list, so the order of the values, not the key names, decides which
 * member gets what.
 */
#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"

#include "Foundation/JsonObjectReader.h"

namespace velmor {

namespace {

// The one place where the GraphQL readers choose how keys are matched; a reader built in another
// way would not share the case rule.
JsonObjectReader GraphQlReader(const Json& json, const char* what)
{
    return JsonObjectReader::IgnoringCase(json, what);
}

// A connection of nodes of type TNode.
template <typename TNode>
GqlConnection<TNode> ReadConnection(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "connection");
    // Reads just the page at hand: of 250 nodes fetched 100 at a time, the first answer yields 100
    // nodes and a page info that points to the rest.
    return {r.OptionalRecord("pageInfo", &GitHubGraphQlJsonContext::Read<GqlPageInfo>),
            r.RecordList("nodes", &GitHubGraphQlJsonContext::Read<TNode>)};
}

// Reads data and errors side by side, because GraphQL may send both in one answer: a field that
// failed is null in the data and explained in the errors. Having data therefore does not prove
// that the whole request succeeded.
template <typename TData>
GqlResponse<TData> ReadResponse(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "GraphQL answer");
    return {r.OptionalRecord("data", &GitHubGraphQlJsonContext::Read<TData>),
            r.RecordList("errors", &GitHubGraphQlJsonContext::Read<GqlError>)};
}

} // namespace

// The cursor is what a follow-up request passes as "after" to get the next page, and it matters
// only while hasNextPage is true.
template <>
GqlPageInfo GitHubGraphQlJsonContext::Read<GqlPageInfo>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "page info");
    return {r.Bool("hasNextPage"), r.Text("endCursor")};
}

template <>
GqlError GitHubGraphQlJsonContext::Read<GqlError>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "GraphQL error");
    return {r.Text("message"), r.Text("type")};
}

template <>
GqlActor GitHubGraphQlJsonContext::Read<GqlActor>(const Json& json)
{
    return {GraphQlReader(json, "actor").Text("login")};
}

// Reads a commit's id and date; the check results of a commit are read by GqlCommit instead,
// although both readers use the label "commit".
template <>
GqlCommitRef GitHubGraphQlJsonContext::Read<GqlCommitRef>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "commit");
    return {r.Text("oid"), r.OptionalTime("committedDate")};
}

// One record serves all kinds of timeline entry, with __typename telling them apart. An entry
// carries only the fields its kind has, hence the optional times and records: a review has
// submittedAt and an author, a force push has an actor and the commits before and after it.
template <>
GqlTimelineItem GitHubGraphQlJsonContext::Read<GqlTimelineItem>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "timeline item");
    return {r.Text("__typename"),
            r.OptionalTime("createdAt"),
            r.OptionalTime("submittedAt"),
            r.OptionalRecord("author", &Read<GqlActor>),
            r.OptionalRecord("actor", &Read<GqlActor>),
            r.OptionalRecord("commit", &Read<GqlCommitRef>),
            r.OptionalRecord("afterCommit", &Read<GqlCommitRef>),
            r.OptionalRecord("beforeCommit", &Read<GqlCommitRef>)};
}

// The databaseId is the numeric id that the REST API uses for the same comment, as opposed to
// GraphQL's own text id; it is optional because the schema allows null.
template <>
GqlComment GitHubGraphQlJsonContext::Read<GqlComment>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "comment");
    return {r.OptionalInt64("databaseId"), r.Text("body"), r.Time("createdAt"), r.OptionalRecord("author", &Read<GqlActor>),
            r.OptionalRecord("originalCommit", &Read<GqlCommitRef>)};
}

template <>
GqlReviewThread GitHubGraphQlJsonContext::Read<GqlReviewThread>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "review thread");
    return {r.Text("id"),
            r.Bool("isResolved"),
            r.Bool("isOutdated"),
            r.Text("path"),
            r.Text("diffSide"),
            r.Text("startDiffSide"),
            r.OptionalInt32("line"),
            r.OptionalInt32("startLine"),
            r.OptionalInt32("originalLine"),
            r.OptionalInt32("originalStartLine"),
            r.OptionalRecord("comments", &ReadConnection<GqlComment>),
            r.Text("subjectType")};
}

// Covers two kinds of check, told apart by __typename: a check run fills name, status and
// conclusion, a commit status fills context and state. Look at the type before reading either
// group.
template <>
GqlCheckContext GitHubGraphQlJsonContext::Read<GqlCheckContext>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "check");
    return {r.Text("__typename"), r.Text("name"),  r.Text("status"),     r.Text("conclusion"),
            r.Text("context"),    r.Text("state"), r.Bool("isRequired")};
}

// Last steps of the way to the checks: commits, node, commit, statusCheckRollup, contexts. Each
// level is optional, so a commit without checks simply ends the chain early.
template <>
GqlStatusRollup GitHubGraphQlJsonContext::Read<GqlStatusRollup>(const Json& json)
{
    return {GraphQlReader(json, "status rollup").OptionalRecord("contexts", &ReadConnection<GqlCheckContext>)};
}

template <>
GqlCommit GitHubGraphQlJsonContext::Read<GqlCommit>(const Json& json)
{
    return {GraphQlReader(json, "commit").OptionalRecord("statusCheckRollup", &Read<GqlStatusRollup>)};
}

template <>
GqlCommitNode GitHubGraphQlJsonContext::Read<GqlCommitNode>(const Json& json)
{
    return {GraphQlReader(json, "commit node").OptionalRecord("commit", &Read<GqlCommit>)};
}

// The two commit ids are neighbours of the same type, head first and then base; exchanging them
// would compile and turn the comparison round.
template <>
GqlPullRequest GitHubGraphQlJsonContext::Read<GqlPullRequest>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "pull request");
    return {r.Time("createdAt"),
            r.Text("headRefOid"),
            r.Text("baseRefOid"),
            r.OptionalRecord("author", &Read<GqlActor>),
            r.OptionalRecord("timelineItems", &ReadConnection<GqlTimelineItem>),
            r.OptionalRecord("reviewThreads", &ReadConnection<GqlReviewThread>),
            r.Text("id"),
            r.Text("reviewDecision"),
            r.OptionalRecord("commits", &ReadConnection<GqlCommitNode>)};
}

// The four merge settings are all plain booleans given by position, so a new one must go where the
// record expects it.
template <>
GqlRepository GitHubGraphQlJsonContext::Read<GqlRepository>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "repository");
    return {r.OptionalRecord("pullRequest", &Read<GqlPullRequest>), r.Bool("autoMergeAllowed"), r.Bool("mergeCommitAllowed"),
            r.Bool("squashMergeAllowed"), r.Bool("rebaseMergeAllowed")};
}

template <>
GqlPullRequestData GitHubGraphQlJsonContext::Read<GqlPullRequestData>(const Json& json)
{
    return {GraphQlReader(json, "pull request data").OptionalRecord("repository", &Read<GqlRepository>)};
}

// The short form of a repository for search hits: name and owner only, enough to tell which
// repository a pull request belongs to.
template <>
GqlSearchRepository GitHubGraphQlJsonContext::Read<GqlSearchRepository>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "repository");
    return {r.Text("name"), r.OptionalRecord("owner", &Read<GqlActor>)};
}

template <>
GqlLatestReview GitHubGraphQlJsonContext::Read<GqlLatestReview>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "review");
    return {r.OptionalRecord("author", &Read<GqlActor>), r.Text("state")};
}

// A reviewer may be a user, known by login, or a team, known by slug. Both kinds share this
// record, so the key that is filled shows which one it is.
template <>
GqlRequestedReviewer GitHubGraphQlJsonContext::Read<GqlRequestedReviewer>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "requested reviewer");
    return {r.Text("login"), r.Text("slug"), r.Text("name")};
}

template <>
GqlReviewRequest GitHubGraphQlJsonContext::Read<GqlReviewRequest>(const Json& json)
{
    return {GraphQlReader(json, "review request").OptionalRecord("requestedReviewer", &Read<GqlRequestedReviewer>)};
}

// Unlike GqlPullRequest, this form carries what a list entry shows, and its own repository, since
// one search can return pull requests from many repositories.
template <>
GqlSearchPullRequest GitHubGraphQlJsonContext::Read<GqlSearchPullRequest>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "pull request");
    return {r.Int32("number"),
            r.Text("title"),
            r.Text("body"),
            r.Bool("isDraft"),
            r.Time("createdAt"),
            r.Text("url"),
            r.Text("headRefName"),
            r.Text("baseRefName"),
            r.Text("state"),
            r.OptionalRecord("author", &Read<GqlActor>),
            r.OptionalRecord("repository", &Read<GqlSearchRepository>),
            r.OptionalRecord("latestReviews", &ReadConnection<GqlLatestReview>),
            r.OptionalRecord("reviewRequests", &ReadConnection<GqlReviewRequest>)};
}

template <>
GqlSearchData GitHubGraphQlJsonContext::Read<GqlSearchData>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "search data");
    return {r.OptionalRecord("viewer", &Read<GqlActor>), r.OptionalRecord("search", &ReadConnection<GqlSearchPullRequest>)};
}

template <>
GqlReview GitHubGraphQlJsonContext::Read<GqlReview>(const Json& json)
{
    return {GraphQlReader(json, "review").Text("id")};
}

// Different mutations return different parts, so one payload offers all three as optional; which
// one to expect depends on the mutation that was sent.
template <>
GqlMutationPayload GitHubGraphQlJsonContext::Read<GqlMutationPayload>(const Json& json)
{
    const JsonObjectReader r = GraphQlReader(json, "mutation result");
    return {r.OptionalRecord("thread", &Read<GqlReviewThread>), r.OptionalRecord("comment", &Read<GqlComment>),
            r.OptionalRecord("pullRequestReview", &Read<GqlReview>)};
}

// The payload is looked up under "result" whichever mutation ran. GitHub names the field after the
// mutation, so the request must give it the alias "result", or no payload is found.
template <>
GqlMutationData GitHubGraphQlJsonContext::Read<GqlMutationData>(const Json& json)
{
    return {GraphQlReader(json, "mutation data").OptionalRecord("result", &Read<GqlMutationPayload>)};
}

// This and the connection readers below expose ReadConnection, which is private to this source
// file, to outside callers. Nested connections call the helper directly, so both routes read a
// page in the same way.
template <>
GqlConnection<GqlTimelineItem> GitHubGraphQlJsonContext::Read<GqlConnection<GqlTimelineItem>>(const Json& json)
{
    return ReadConnection<GqlTimelineItem>(json);
}

template <>
GqlConnection<GqlReviewThread> GitHubGraphQlJsonContext::Read<GqlConnection<GqlReviewThread>>(const Json& json)
{
    return ReadConnection<GqlReviewThread>(json);
}

template <>
GqlConnection<GqlComment> GitHubGraphQlJsonContext::Read<GqlConnection<GqlComment>>(const Json& json)
{
    return ReadConnection<GqlComment>(json);
}

template <>
GqlConnection<GqlCommitNode> GitHubGraphQlJsonContext::Read<GqlConnection<GqlCommitNode>>(const Json& json)
{
    return ReadConnection<GqlCommitNode>(json);
}

template <>
GqlConnection<GqlCheckContext> GitHubGraphQlJsonContext::Read<GqlConnection<GqlCheckContext>>(const Json& json)
{
    return ReadConnection<GqlCheckContext>(json);
}

template <>
GqlConnection<GqlSearchPullRequest> GitHubGraphQlJsonContext::Read<GqlConnection<GqlSearchPullRequest>>(const Json& json)
{
    return ReadConnection<GqlSearchPullRequest>(json);
}

template <>
GqlConnection<GqlLatestReview> GitHubGraphQlJsonContext::Read<GqlConnection<GqlLatestReview>>(const Json& json)
{
    return ReadConnection<GqlLatestReview>(json);
}

template <>
GqlConnection<GqlReviewRequest> GitHubGraphQlJsonContext::Read<GqlConnection<GqlReviewRequest>>(const Json& json)
{
    return ReadConnection<GqlReviewRequest>(json);
}

// One envelope reader per root record; a new kind of request needs its own here and in the header,
// because ReadResponse cannot be reached from outside.
template <>
GqlResponse<GqlPullRequestData> GitHubGraphQlJsonContext::Read<GqlResponse<GqlPullRequestData>>(const Json& json)
{
    return ReadResponse<GqlPullRequestData>(json);
}

template <>
GqlResponse<GqlSearchData> GitHubGraphQlJsonContext::Read<GqlResponse<GqlSearchData>>(const Json& json)
{
    return ReadResponse<GqlSearchData>(json);
}

template <>
GqlResponse<GqlMutationData> GitHubGraphQlJsonContext::Read<GqlResponse<GqlMutationData>>(const Json& json)
{
    return ReadResponse<GqlMutationData>(json);
}

} // namespace velmor
