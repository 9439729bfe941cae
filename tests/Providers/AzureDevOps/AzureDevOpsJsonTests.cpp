// The JSON of the Azure DevOps wire records: names in any case, absent and null members,
// what does not fit, and bodies written compactly in declaration order.
#include "Foundation/JsonDepth.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include "common/FailureOf.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::FailureOf;

// Sends JSON text through AzureDevOpsJsonContext's Parse and Read, and records through its Write,
// then compares the outcome with expected records or exact text. Read chains the two inbound steps
// and Fails runs that same chain, so a malformed text and a well-formed one of the wrong shape
// count alike as a JsonException. Written goes the other way and yields the text of one record.
// The depth test also calls CheckJsonDepth directly, with limits of its own. The tests share no
// state and can run in any order.
template <typename T>
T Read(const char* json)
{
    return AzureDevOpsJsonContext::Read<T>(AzureDevOpsJsonContext::Parse(QByteArray(json)));
}

// The record itself is dropped, since only the exception matters here.
template <typename T>
bool Fails(const char* json)
{
    return FailureOf<JsonException>([&] { Read<T>(json); }).has_value();
}

// dump() without an indent gives the compact form, so expected texts must match to the byte,
// member order included.
template <typename T>
std::string Written(const T& value)
{
    return AzureDevOpsJsonContext::Write(value).dump();
}

TEST(AzureDevOpsJsonTest, ListsReadTheirValueInAnyCaseAndSkipTheRest)
{
    const auto list = Read<AdoList<AdoReviewer>>(R"({"count": 2, "value": [{"id": "a"}, {"id": "b", "_links": {"self": {"href": "x"}}}]})");
    // Stops the test when the list is missing: Items() would then be empty and the index [1] below
    // would run past its end.
    ASSERT_TRUE(list.Value);
    EXPECT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[1].Id, QStringLiteral("b"));
    EXPECT_EQ(Read<AdoList<AdoThread>>(R"({"Value": [{"id": 3}]})").Items().at(0).Id, 3);
    // Of names that differ only in case, the last counts.
    EXPECT_EQ(Read<AdoList<AdoThread>>(R"({"value": [{"id": 1}], "VALUE": [{"id": 2}]})").Items().at(0).Id, 2);
    // An absent list and a null one both leave Value unset. Items() turns that into an empty list,
    // so a caller can loop without testing Value first.
    EXPECT_FALSE(Read<AdoList<AdoIteration>>(R"({"count": 0})").Value);
    EXPECT_FALSE(Read<AdoList<AdoPullRequest>>(R"({"value": null})").Value);
    EXPECT_TRUE(Read<AdoList<AdoPullRequest>>(R"({"value": null})").Items().empty());
}

TEST(AzureDevOpsJsonTest, AbsentMembersTakeTheirDefaults)
{
    // Null is accepted for these two because a text and an optional record each have an empty
    // state to hold it. Numbers, flags and dates have none, and null fails for them further below.
    const AdoComment comment = Read<AdoComment>(R"({"content": null, "author": null})");
    EXPECT_EQ(comment.Id, 0);
    EXPECT_FALSE(comment.IsDeleted);
    EXPECT_EQ(comment.PublishedDate, TimePoint::MinValue());
    EXPECT_TRUE(comment.Content.isNull());
    EXPECT_FALSE(comment.Author);
    EXPECT_EQ(TimePoint::MinValue().ToIsoString(), QStringLiteral("0001-01-01T00:00:00.0000000+00:00"));

    // Names inside nested records match in any case too. The right start gives a line but no
    // offset, so the offset falls back to 0 and the position reads {2, 0}.
    const AdoThread thread = Read<AdoThread>(R"({"ID": 4, "Comments": null, "ThreadContext": {"FilePath": "/a", "RightFileStart": {"Line": 2}}})");
    EXPECT_EQ(thread.Id, 4);
    EXPECT_FALSE(thread.Comments);
    ASSERT_TRUE(thread.ThreadContext);
    EXPECT_EQ(thread.ThreadContext->RightFileStart, (AdoPosition{2, 0}));
    EXPECT_FALSE(thread.ThreadContext->LeftFileStart);

    // A text that is there but empty stays there.
    const AdoCommitRef empty = Read<AdoCommitRef>(R"({"commitId": ""})");
    // EXPECT_EQ could not show this, because QString treats a null and an empty text as equal. The
    // difference matters when writing: a null text is left out, an empty one is written.
    EXPECT_FALSE(empty.CommitId.isNull());
    EXPECT_TRUE(empty.CommitId.isEmpty());
}

TEST(AzureDevOpsJsonTest, ReadsEveryMemberOfARecord)
{
    // The members come in another order than the record declares them, and some, such as
    // codeReviewId, imageUrl and the project's state, have no place in it and must be skipped.
    const AdoPullRequest pullRequest = Read<AdoPullRequest>(R"({
        "repository": {"id": "r1", "name": "Repo", "webUrl": "https://dev.azure.com/org/P/_git/Repo",
                       "project": {"id": "p1", "name": "P", "state": "wellFormed"}},
        "pullRequestId": 12, "codeReviewId": 12, "status": "active",
        "createdBy": {"displayName": "Ann", "id": "a1", "uniqueName": "ann@example.com", "imageUrl": "x"},
        "creationDate": "2026-12-01T10:20:30.1234567Z", "title": "T", "description": "D",
        "sourceRefName": "refs/heads/f", "targetRefName": "refs/heads/main", "isDraft": true,
        "reviewers": [{"id": "b1", "displayName": "Bob", "vote": -5, "isRequired": true}]
    })");
    // The date ends in +00:00 where the JSON has Z, and all seven digits of its fraction must
    // survive. The reviewer's missing uniqueName is expected as a null text.
    const AdoPullRequest expected{
        .PullRequestId = 12,
        .Title = QStringLiteral("T"),
        .Description = QStringLiteral("D"),
        .Status = QStringLiteral("active"),
        .IsDraft = true,
        .CreatedBy = AdoIdentity{QStringLiteral("a1"), QStringLiteral("Ann"), QStringLiteral("ann@example.com")},
        .CreationDate = *TimePoint::TryParse(QStringLiteral("2026-12-01T10:20:30.1234567+00:00")),
        .SourceRefName = QStringLiteral("refs/heads/f"),
        .TargetRefName = QStringLiteral("refs/heads/main"),
        .Repository = AdoRepository{QStringLiteral("Repo"), QStringLiteral("https://dev.azure.com/org/P/_git/Repo"),
                                    AdoProject{QStringLiteral("p1"), QStringLiteral("P")}},
        .Reviewers = std::vector<AdoReviewer>{{QStringLiteral("b1"), QStringLiteral("Bob"), QString(), -5, true}},
    };
    EXPECT_EQ(pullRequest, expected);

    const AdoIteration iteration = Read<AdoIteration>(R"({"id": 2, "reason": "push, forcePush",
        "sourceRefCommit": {"commitId": "s"}, "targetRefCommit": {"commitId": "t"}, "commonRefCommit": {"commitId": "c"},
        "createdDate": "2026-12-01T10:20:30+02:00", "author": {"id": "x"}})");
    EXPECT_EQ(iteration.Reason, QStringLiteral("push, forcePush"));
    EXPECT_EQ(iteration.CommonRefCommit, AdoCommitRef{QStringLiteral("c")});
    // The offset is kept, not converted to UTC. ToIsoString pads the fraction to seven digits,
    // while the JSON writer drops trailing zeros, so the two forms of one date differ.
    EXPECT_EQ(iteration.CreatedDate.ToIsoString(), QStringLiteral("2026-12-01T10:20:30.0000000+02:00"));
}

TEST(AzureDevOpsJsonTest, ContentThatDoesNotFitFails)
{
    // Nothing is converted to make it fit: digits in quotes are no number and 5.5 is not rounded.
    // 2147483648 is one more than an int holds, while -2147483648, the last case, is the lowest
    // int and is read.
    EXPECT_TRUE(Fails<AdoThread>(R"({"id": "5"})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"id": null})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"id": 5.5})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"id": 2147483648})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"isDeleted": null})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"isDeleted": "false"})"));
    EXPECT_TRUE(Fails<AdoComment>(R"({"publishedDate": null})"));
    EXPECT_TRUE(Fails<AdoComment>(R"({"publishedDate": "yesterday"})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"status": 1})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"comments": {}})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"threadContext": "x"})"));
    EXPECT_TRUE(Fails<AdoList<AdoThread>>(R"([])"));
    // One text holds one value, so a second object after the first is an error and not ignored.
    EXPECT_TRUE(Fails<AdoThread>(R"({"id": 1} {"id": 2})"));
    EXPECT_TRUE(Fails<AdoThread>(R"({"id": 1, /* no */ "status": "x"})"));
    EXPECT_TRUE(Fails<AdoThread>(""));
    EXPECT_FALSE(Fails<AdoThread>(R"({"id": -2147483648})"));
}

TEST(AzureDevOpsJsonTest, DepthIsCountedByObjectsAndArraysOutsideTexts)
{
    // Opens and closes the given number of arrays: nested(3) is "[[[]]]".
    const auto nested = [](int levels) { return QByteArray(levels, '[') + QByteArray(levels, ']'); };
    // The limit itself is still allowed: 64 levels pass a limit of 64, and 65 fail.
    EXPECT_FALSE(FailureOf<JsonException>([&] { CheckJsonDepth(nested(64), 64); }));
    EXPECT_TRUE(FailureOf<JsonException>([&] { CheckJsonDepth(nested(65), 64); }));
    // Brackets in texts, escaped quotes included, add nothing; scalars add no level.
    const QByteArray inText = "[\"" + QByteArray(100, '[') + "\\\"" + QByteArray(100, '{') + "\", 1, true, null]";
    // The outer array is the only level. If the escaped quote ended the text, the hundred braces
    // after it would count and break the limit of 1.
    EXPECT_FALSE(FailureOf<JsonException>([&] { CheckJsonDepth(inText, 1); }));
    // Two objects and the empty array make three levels, one more than allowed.
    EXPECT_TRUE(FailureOf<JsonException>([&] { CheckJsonDepth("{\"a\": {\"b\": []}}", 2); }));
    // A million levels fail at once, before any parser sees them.
    EXPECT_TRUE(FailureOf<JsonException>([&] { AzureDevOpsJsonContext::Parse(nested(1'000'000)); }));
}

TEST(AzureDevOpsJsonTest, WritesMembersInOrderLeavingOutOnlyAbsentOnes)
{
    EXPECT_EQ(Written(AdoThreadContext{QStringLiteral("/a.cpp"), std::nullopt, std::nullopt, AdoPosition{10, 1}, AdoPosition{13, 1}}),
              R"({"filePath":"/a.cpp","rightFileStart":{"line":10,"offset":1},"rightFileEnd":{"line":13,"offset":1}})");
    EXPECT_EQ(Written(AdoThreadContext{QStringLiteral("/a.cpp")}), R"({"filePath":"/a.cpp"})");
    EXPECT_EQ(Written(AdoIterationContext{2, 5}), R"({"firstComparingIteration":2,"secondComparingIteration":5})");
    EXPECT_EQ(Written(AdoIdentityRef{}), "{}");
    // Only a null id is left out. An empty one is a value and is written.
    EXPECT_EQ(Written(AdoIdentityRef{QStringLiteral("")}), R"({"id":""})");
    // Zero, false and the earliest date are written; absent records and lists are not.
    EXPECT_EQ(Written(AdoThread{}), R"({"id":0,"isDeleted":false})");
    EXPECT_EQ(Written(AdoComment{.Id = 3, .Content = QStringLiteral("\"hi\"\n"), .PublishedDate = TimePoint::MinValue()}),
              R"({"id":3,"content":"\"hi\"\n","publishedDate":"0001-01-01T00:00:00+00:00","isDeleted":false})");
    // A list that was never set writes no member at all, while one set to no items writes an empty
    // array.
    EXPECT_EQ(Written(AdoList<AdoThread>{}), "{}");
    EXPECT_EQ(Written(AdoList<AdoThread>{std::vector<AdoThread>{}}), R"({"value":[]})");

    // What is read is written back as it came, members in declaration order.
    const char* iteration = R"({"id":2,"author":{"id":"x","displayName":"X"},"createdDate":"2026-12-01T10:20:30.5+02:00",)"
                            R"("sourceRefCommit":{"commitId":"s"},"commonRefCommit":{"commitId":""},"reason":"push"})";
    // The text leaves out targetRefCommit, has an empty commitId and a one-digit fraction, so each
    // of these must come back unchanged.
    EXPECT_EQ(Written(Read<AdoIteration>(iteration)), iteration);
}

} // namespace
} // namespace velmor
