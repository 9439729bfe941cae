// The JSON of GitHub's REST and GraphQL records: keys in any case, absent members, and
// what fails to read.
#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

Json Parse(const char* text)
{
    return ParseJson(QByteArray(text));
}

// T cannot be deduced from the text, so each call names the record, or the vector of records, it
// wants.
template <typename T>
T Rest(const char* text)
{
    return GitHubJsonContext::Read<T>(Parse(text));
}

template <typename T>
T GraphQl(const char* text)
{
    return GitHubGraphQlJsonContext::Read<T>(Parse(text));
}

// The parse result is dereferenced unchecked, so the text must be a valid time. Its offset may
// differ from the one in the JSON, since equal instants compare equal.
TimePoint JsonTime(const char* text)
{
    return *TimePoint::TryParse(QString::fromLatin1(text));
}

// A null QString or an empty optional leaves its key out, while an empty but non-null string is
// written: the plain approval passes QString() as its body and gives no body key, the empty reply
// passes a literal and gives "body":"".
TEST(GitHubJsonTest, RequestBodiesLeaveAbsentMembersOut)
{
    struct Case
    {
        const char* Name;
        Json Written;
        const char* Expected;
    };
    // The comment request is filled by position: body, commit, path, line, side, start line, start
    // side, subject type. A range gives its last line, 7, before its first, 5, so swapping members
    // of the same type in the record would still compile.
    const Case cases[] = {
        {"a range of lines",
         GitHubJsonContext::Write(GhNewCommentRequest{QStringLiteral("b"), QStringLiteral("c1"), QStringLiteral("src/a.cpp"), 7,
                                                      QStringLiteral("RIGHT"), 5, QStringLiteral("RIGHT"), QString()}),
         R"({"body":"b","commit_id":"c1","path":"src/a.cpp","line":7,"side":"RIGHT","start_line":5,"start_side":"RIGHT"})"},
        {"one line",
         GitHubJsonContext::Write(GhNewCommentRequest{QStringLiteral("b"), QStringLiteral("c1"), QStringLiteral("a"), 1,
                                                      QStringLiteral("LEFT"), std::nullopt, QString(), QString()}),
         R"({"body":"b","commit_id":"c1","path":"a","line":1,"side":"LEFT"})"},
        {"the whole file",
         GitHubJsonContext::Write(GhNewCommentRequest{QStringLiteral("b"), QStringLiteral("c1"), QStringLiteral("a"), std::nullopt,
                                                      QString(), std::nullopt, QString(), QStringLiteral("file")}),
         R"({"body":"b","commit_id":"c1","path":"a","subject_type":"file"})"},
        {"a plain approval", GitHubJsonContext::Write(GhReviewRequest{QStringLiteral("APPROVE"), QString()}), R"({"event":"APPROVE"})"},
        {"an empty reply", GitHubJsonContext::Write(GhReplyRequest{QStringLiteral("")}), R"({"body":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The comparison is of compact text, so key order and spacing count as well as the values.
        EXPECT_EQ(c.Written.dump(), std::string(c.Expected));
    }
}

TEST(GitHubJsonTest, RestKeysMatchInAnyCaseAndMissingMembersReadAsAbsent)
{
    // The unknown key extra is skipped, nested content included, and a null base reads like a
    // missing one.
    const GhPullRequest read = Rest<GhPullRequest>(R"({
        "Number": 5, "TITLE": "t", "state": "closed", "Merged_At": "2026-01-02T03:04:05Z", "extra": {"x": [1]},
        "user": {"LOGIN": "octo"}, "head": {"ref": "feature/x", "repo": {"name": "r", "fork": true,
        "parent": {"name": "up", "owner": {"login": "acme"}}}}, "base": null})");
    EXPECT_EQ(read.Number, 5);
    EXPECT_EQ(read.Title, QStringLiteral("t"));
    EXPECT_EQ(read.MergedAt, JsonTime("2026-01-02T03:04:05Z"));
    // QString treats null and empty as equal in comparisons, so absence has to be asked for with
    // isNull.
    EXPECT_TRUE(read.Body.isNull());
    EXPECT_FALSE(read.Draft);
    // A missing created_at falls back to the least time because the member is not optional; a null
    // one throws.
    EXPECT_EQ(read.CreatedAt, TimePoint::MinValue());
    EXPECT_EQ(read.User, (GhUser{QStringLiteral("octo"), QString(), QString()}));
    EXPECT_TRUE(read.User->Name.isNull());
    EXPECT_FALSE(read.Base);
    ASSERT_TRUE(read.Head && read.Head->Repo && read.Head->Repo->Parent);
    EXPECT_EQ(read.Head->Repo->Parent->Owner->Login, QStringLiteral("acme"));
    EXPECT_EQ(read.Head->Repo->Parent->Name, QStringLiteral("up"));

    EXPECT_FALSE(Rest<GhPullRequest>(R"({"merged_at": null})").MergedAt);
    EXPECT_EQ(Rest<GhCompare>(R"({"merge_base_commit": {"sha": "abc"}})").MergeBaseCommit, GhCommit{QStringLiteral("abc")});
    EXPECT_EQ(Rest<GhCompare>(R"({"MERGE_BASE_COMMIT": {"SHA": "abc"}})").MergeBaseCommit, GhCommit{QStringLiteral("abc")});
    // The id is 2^53 + 1, which a double cannot hold: read through one it would become
    // 9007199254740992.
    EXPECT_EQ(Rest<GhReview>(R"({"id": 9007199254740993, "state": "APPROVED"})").Id, 9007199254740993LL);
    // Three entries give two records: the null entry is dropped, while the object with a null
    // login stays.
    const auto pages = Rest<std::vector<GhOrganization>>(R"([{"login": "a"}, null, {"login": null}])");
    EXPECT_EQ(pages, (std::vector<GhOrganization>{{QStringLiteral("a")}, {QString()}}));
}

TEST(GitHubJsonTest, ContentThatDoesNotFitFails)
{
    // Values are not converted to fit: text does not become a number or a flag, and 1.5 is not cut
    // to 1. Null is refused for draft and created_at although leaving either key out is accepted,
    // so a missing key and a null one are different inputs for members that are not optional.
    const char* bodies[] = {
        R"({"number": "12"})",         R"({"number": 1.5})",  R"({"draft": null})",   R"({"draft": "true"})",
        R"({"created_at": null})",     R"({"created_at": "yesterday"})", R"({"user": "octo"})", R"({"title": 5})",
        R"({"head": [1]})",            R"([])",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_THROW(Rest<GhPullRequest>(body), JsonException);
    }
    EXPECT_THROW(Rest<std::vector<GhPullRequest>>(R"({"items": []})"), JsonException);
    EXPECT_THROW(Rest<std::vector<GhPullRequest>>(R"([1])"), JsonException);
}

// One record type serves the different kinds of node, so members that belong to another kind stay
// empty. The third node has no type name and still reads; the fourth is null and is dropped, which
// leaves three.
TEST(GitHubJsonTest, TimelineNodesReadWhicheverMembersTheirKindHas)
{
    const auto timeline = GraphQl<GqlConnection<GqlTimelineItem>>(R"({"pageInfo": {"hasNextPage": true, "endCursor": "c2"}, "nodes": [
        {"__typename": "PullRequestCommit", "commit": {"oid": "a1", "committedDate": "2026-01-01T00:00:00Z"}},
        {"__TYPENAME": "HeadRefForcePushedEvent", "createdAt": "2026-01-02T00:00:00+02:00", "actor": {"login": "octo"},
         "beforeCommit": {"oid": "a1"}, "afterCommit": {"oid": "b2"}},
        {"commit": {"oid": "c3"}},
        null]})");
    EXPECT_EQ(timeline.PageInfo, (GqlPageInfo{true, QStringLiteral("c2")}));
    ASSERT_EQ(timeline.Nodes.size(), 3u);
    const GqlTimelineItem& commit = timeline.Nodes[0];
    EXPECT_EQ(commit.Commit, (GqlCommitRef{QStringLiteral("a1"), JsonTime("2026-01-01T00:00:00Z")}));
    EXPECT_FALSE(commit.CreatedAt || commit.SubmittedAt || commit.Author || commit.Actor || commit.AfterCommit || commit.BeforeCommit);
    const GqlTimelineItem& push = timeline.Nodes[1];
    EXPECT_EQ(push.Typename, QStringLiteral("HeadRefForcePushedEvent"));
    // Midnight on 2 January at +02:00 is 22:00 on 1 January in UTC.
    EXPECT_EQ(push.CreatedAt, JsonTime("2026-01-01T22:00:00Z"));
    EXPECT_EQ(push.Actor, GqlActor{QStringLiteral("octo")});
    EXPECT_EQ(push.AfterCommit, (GqlCommitRef{QStringLiteral("b2"), std::nullopt}));
    EXPECT_FALSE(push.Commit);
    EXPECT_TRUE(timeline.Nodes[2].Typename.isNull());
}

TEST(GitHubJsonTest, GraphQlRecordsOfTheOtherDocumentsRead)
{
    // A status fills context and state, a run fills name, status and conclusion. The run leaves
    // isRequired out, which reads as false.
    const auto checks = GraphQl<GqlConnection<GqlCheckContext>>(R"({"nodes": [
        {"__typename": "StatusContext", "context": "ci/build", "state": "ERROR", "isRequired": true},
        {"__typename": "CheckRun", "name": "lint", "status": "COMPLETED", "conclusion": "STALE"}]})");
    EXPECT_EQ(checks.Nodes, (std::vector<GqlCheckContext>{
                                {QStringLiteral("StatusContext"), {}, {}, {}, QStringLiteral("ci/build"), QStringLiteral("ERROR"), true},
                                {QStringLiteral("CheckRun"), QStringLiteral("lint"), QStringLiteral("COMPLETED"), QStringLiteral("STALE"), {}, {}, false}}));
    EXPECT_FALSE(checks.PageInfo);

    EXPECT_EQ(GraphQl<GqlMutationData>(R"({"result": {"clientMutationId": null}})"), (GqlMutationData{GqlMutationPayload{}}));
    EXPECT_EQ(GraphQl<GqlRequestedReviewer>(R"({"slug": "core", "name": "Core team"})"),
              (GqlRequestedReviewer{QString(), QStringLiteral("core"), QStringLiteral("Core team")}));

    // Null data beside errors is not a reading failure; the caller gets both and must look at them
    // itself. The error record holds the message before the type, the reverse of the JSON.
    const auto answer = GraphQl<GqlResponse<GqlPullRequestData>>(
        R"({"data": null, "errors": [{"type": "NOT_FOUND", "message": "Gone.", "path": ["repository"]}]})");
    EXPECT_FALSE(answer.Data);
    EXPECT_EQ(answer.Errors, (std::vector<GqlError>{{QStringLiteral("Gone."), QStringLiteral("NOT_FOUND")}}));

    const auto pullRequest = GraphQl<GqlPullRequest>(R"({"headRefOid": "h"})");
    EXPECT_EQ(pullRequest.CreatedAt, TimePoint::MinValue());
    // As with the REST records, a missing member takes its default and a null one throws.
    EXPECT_THROW(GraphQl<GqlPullRequest>(R"({"createdAt": null})"), JsonException);
    EXPECT_THROW(GraphQl<GqlPageInfo>(R"({"hasNextPage": null})"), JsonException);
}

} // namespace
} // namespace velmor
