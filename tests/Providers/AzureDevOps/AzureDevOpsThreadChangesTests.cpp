// New threads, replies, edits, deletions and status changes through the real stack against
// the loopback fakes: each request's method, raw target, headers and body byte for byte.
#include "AzureDevOpsTestBench.h"

#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// The space in the project name makes each target below depend on correct escaping.
const RepositoryRef ThreadsSpaced = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("My Project"), QStringLiteral("Repo"), false);
const PullRequestRef ThreadsSeven{ThreadsSpaced, 7};
// Targets are compared raw, so the space has to be written as %20 here.
const QByteArray ThreadsApi = "/org/My%20Project/_apis/git/repositories/Repo/pullrequests/7";

// The file path comes without any line positions, so the thread read from this answer is anchored
// to the whole file, whatever place the request named.
const QByteArray CreatedThread = R"({"id": 31, "status": "active", "threadContext": {"filePath": "/src/a.cpp"},
    "comments": [{"id": 1, "content": "Fine", "author": {"id": "u1", "displayName": "Ann"}, "publishedDate": "2026-12-17T09:00:00Z"}]})";

// The one request the server received: method and target, the client's headers and the
// JSON body's bytes.
void ExpectOnlyRequest(const FakeHttpServer& server, const QByteArray& method, const QByteArray& target, const QByteArray& body)
{
    const std::vector<FakeRequest> requests = server.Requests();
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, method);
    EXPECT_EQ(requests[0].Target, target);
    std::vector<QByteArray> headers{"Authorization: Bearer t1", "Accept: application/json", "X-TFS-FedAuthRedirect: Suppress"};
    // A null body means that no body is expected, and then no Content-Type either. An empty but
    // non-null array would still expect the header, so callers without a body must pass
    // QByteArray().
    if (!body.isNull())
        headers.push_back("Content-Type: application/json; charset=utf-8");
    EXPECT_EQ(ClientHeaders(requests[0]), headers);
    EXPECT_EQ(requests[0].Body, body.isNull() ? QByteArray() : body);
}

// The answer is the same in each case, so the cases differ only in what is sent. The thread opens
// with one comment whose parent is 0, meaning that it answers no other comment.
TEST(AzureDevOpsThreadChangesTest, NewThreadsSendTheirPlaceAndIterations)
{
    struct Case
    {
        const char* Name;
        std::optional<ThreadAnchor> Anchor;
        // Without a base, the current iteration 4 is sent as both ends of the comparison. With
        // base 2 the pair is 2 and 4.
        std::optional<int> BaseIteration;
        QByteArray Body;
    };
    const QString path = QStringLiteral("src/a.cpp");
    // Anchors count lines from 0 and include the last one, while the service gets lines from 1 and
    // an end at the start of the following line. So 9 to 11 is sent as 10 to 13, and 0 to 0 as 1
    // to 2. Lines of -1 mean the whole file: only the path is sent, and the side is lost. Without
    // an anchor both contexts are left out, even when a base iteration is given. A path gets one
    // leading slash, whether or not it already had it.
    const std::vector<Case> cases = {
        {"lines on the right, compared with the target",
         ThreadAnchor{path, ThreadSide::Right, 9, 11},
         std::nullopt,
         R"({"comments":[{"content":"Fine","parentCommentId":0,"commentType":1}],"status":1,)"
         R"("threadContext":{"filePath":"/src/a.cpp","rightFileStart":{"line":10,"offset":1},"rightFileEnd":{"line":13,"offset":1}},)"
         R"("pullRequestThreadContext":{"iterationContext":{"firstComparingIteration":4,"secondComparingIteration":4}}})"},
        {"a line on the left, against iteration 2",
         ThreadAnchor{QStringLiteral("/src/a.cpp"), ThreadSide::Left, 0, 0},
         2,
         R"({"comments":[{"content":"Fine","parentCommentId":0,"commentType":1}],"status":1,)"
         R"("threadContext":{"filePath":"/src/a.cpp","leftFileStart":{"line":1,"offset":1},"leftFileEnd":{"line":2,"offset":1}},)"
         R"("pullRequestThreadContext":{"iterationContext":{"firstComparingIteration":2,"secondComparingIteration":4}}})"},
        {"the whole file",
         ThreadAnchor{path, ThreadSide::Left, -1, -1},
         std::nullopt,
         R"({"comments":[{"content":"Fine","parentCommentId":0,"commentType":1}],"status":1,"threadContext":{"filePath":"/src/a.cpp"},)"
         R"("pullRequestThreadContext":{"iterationContext":{"firstComparingIteration":4,"secondComparingIteration":4}}})"},
        {"the whole pull request", std::nullopt, 2, R"({"comments":[{"content":"Fine","parentCommentId":0,"commentType":1}],"status":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // ExpectOnlyRequest wants exactly one request with token "t1", so each case needs its own
        // bench.
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        bench.Cloud().Add(Answer("POST", ThreadsApi + "/threads?api-version=7.1", 200, CreatedThread));
        const ReviewThread thread =
            Await(bench.Provider().CreateThreadAsync(ThreadsSeven, c.Anchor, 4, c.BaseIteration, QStringLiteral("Fine"), {}, {}));
        ExpectOnlyRequest(bench.Cloud(), "POST", ThreadsApi + "/threads?api-version=7.1", c.Body);
        EXPECT_EQ(thread.Id, QStringLiteral("31"));
        // The anchor is read from the answer, not copied from the argument: even the cases on the
        // left come back as Right with lines of -1.
        EXPECT_EQ(thread.Anchor, (ThreadAnchor{path, ThreadSide::Right, -1, -1}));
        ASSERT_EQ(thread.Comments.size(), 1u);
        EXPECT_EQ(thread.Comments[0].Author, (ReviewIdentity{QStringLiteral("u1"), QStringLiteral("Ann")}));
    }
}

TEST(AzureDevOpsThreadChangesTest, TextsAreSentUnchanged)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("POST", ThreadsApi + "/threads?api-version=7.1", 200, CreatedThread));
    // Quotes, a backslash, a line break and letters outside ASCII are the characters that JSON
    // escaping or a wrong text encoding would damage.
    const QString text = QStringLiteral("Say \"grüße\" \\ ✓\nnext line");
    Await(bench.Provider().CreateThreadAsync(ThreadsSeven, std::nullopt, 1, std::nullopt, text, {}, {}));
    ASSERT_EQ(bench.Cloud().RequestCount(), 1);
    // The body is parsed before comparing, because JSON allows more than one spelling of the same
    // text. Only the decoded content has to be equal.
    const Json sent = ParseJson(bench.Cloud().Requests()[0].Body);
    EXPECT_EQ(sent["comments"][0]["content"].get<std::string>(), text.toStdString());
}

TEST(AzureDevOpsThreadChangesTest, ACreatedThreadWithoutACommentIsAFailure)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // The one comment in the answer is marked as deleted, and deleted comments don't count, so
    // this thread is as empty as one with no comments at all. The success status alone is not
    // enough.
    bench.Cloud().Add(Answer("POST", ThreadsApi + "/threads?api-version=7.1", 200, R"({"id": 31, "comments": [{"id": 1, "isDeleted": true}]})"));
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(bench.Provider().CreateThreadAsync(ThreadsSeven, std::nullopt, 1, std::nullopt, QStringLiteral("x"), {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::Failed);
    EXPECT_EQ(failure->Message(), QStringLiteral("Azure DevOps returned an empty thread."));
}

TEST(AzureDevOpsThreadChangesTest, ARepliesNamesTheFirstCommentAsItsParent)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("POST", ThreadsApi + "/threads/31/comments?api-version=7.1", 200,
                             R"({"id": 4, "parentCommentId": 1, "content": "Agreed", "author": {"id": "u2", "uniqueName": "bo@example.com"}})"));
    // The caller gives only the thread. The parent is sent as 1, the thread's first comment,
    // without a request to look it up.
    const ReviewComment reply = Await(bench.Provider().ReplyAsync(ThreadsSeven, QStringLiteral("31"), QStringLiteral("Agreed"), {}, {}));
    ExpectOnlyRequest(bench.Cloud(), "POST", ThreadsApi + "/threads/31/comments?api-version=7.1",
                      R"({"content":"Agreed","parentCommentId":1,"commentType":1})");
    EXPECT_EQ(reply.Id, QStringLiteral("4"));
    // The author in the answer has no display name, so the unique name takes its place.
    EXPECT_EQ(reply.Author, (ReviewIdentity{QStringLiteral("u2"), QStringLiteral("bo@example.com")}));
}

TEST(AzureDevOpsThreadChangesTest, AnEditReturnsTheServicesComment)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // The answer's text differs from the text sent, which shows that the returned comment comes
    // from the service and is not an echo of the argument.
    bench.Cloud().Add(Answer("PATCH", ThreadsApi + "/threads/31/comments/2?api-version=7.1", 200,
                             R"({"id": 2, "content": "Edited by the service", "publishedDate": "2026-12-17T10:00:00+01:00"})"));
    const ReviewComment edited =
        Await(bench.Provider().EditCommentAsync(ThreadsSeven, QStringLiteral("31"), QStringLiteral("2"), QStringLiteral("New text"), {}, {}));
    ExpectOnlyRequest(bench.Cloud(), "PATCH", ThreadsApi + "/threads/31/comments/2?api-version=7.1", R"({"content":"New text"})");
    EXPECT_EQ(edited.Content, QStringLiteral("Edited by the service"));
    // The time carries an offset: 10:00 at +01:00 is 09:00 UTC.
    EXPECT_EQ(edited.PublishedAt, *TimePoint::TryParse(QStringLiteral("2026-12-17T10:00:00+01:00")));
}

TEST(AzureDevOpsThreadChangesTest, DeletionsAndStatusChangesCompleteOnAnEmptyAnswer)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(2);
    bench.Cloud().Add(Answer("DELETE", ThreadsApi + "/threads/31/comments/2?api-version=7.1", 204));
    Await(bench.Provider().DeleteCommentAsync(ThreadsSeven, QStringLiteral("31"), QStringLiteral("2"), {}, {}));
    // The null body also checks that a deletion carries no Content-Type.
    ExpectOnlyRequest(bench.Cloud(), "DELETE", ThreadsApi + "/threads/31/comments/2?api-version=7.1", QByteArray());

    // The service's words differ from the enumerators: Resolved is sent as "fixed". Unknown and
    // Comment have no word of their own here and are sent as "active".
    const std::vector<std::pair<ThreadStatus, QByteArray>> statuses = {
        {ThreadStatus::Resolved, R"({"status":"fixed"})"}, {ThreadStatus::WontFix, R"({"status":"wontFix"})"},
        {ThreadStatus::Pending, R"({"status":"pending"})"}, {ThreadStatus::Unknown, R"({"status":"active"})"},
        {ThreadStatus::Comment, R"({"status":"active"})"},
    };
    for (const auto& [status, body] : statuses) {
        SCOPED_TRACE(body.toStdString());
        // The deletion above already used the outer bench, and ExpectOnlyRequest would count its
        // request too, so each status gets a bench of its own.
        AzureDevOpsTestBench statusBench;
        statusBench.AddTokens(1);
        statusBench.Cloud().Add(Answer("PATCH", ThreadsApi + "/threads/31?api-version=7.1", 204));
        Await(statusBench.Provider().SetThreadStatusAsync(ThreadsSeven, QStringLiteral("31"), status, {}, {}));
        ExpectOnlyRequest(statusBench.Cloud(), "PATCH", ThreadsApi + "/threads/31?api-version=7.1", body);
    }
}

TEST(AzureDevOpsThreadChangesTest, IdsThatAreNotNumbersAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* Thread;
        const char* Comment;
        const char* Message;
    };
    // An id must be a run of ASCII digits that fits an int. Dots and slashes could change the path
    // of the request, 2147483648 is one above the largest int, and the row before the end of the
    // table holds a digit outside ASCII that a Unicode-aware check would let through. Where the
    // comment is at fault the thread is a valid 31, so the message shows which of the two was
    // refused.
    const std::vector<Case> cases = {
        {"..", "1", "'..' is not an Azure DevOps thread."},
        {"31", "..", "'..' is not an Azure DevOps comment."},
        {".", "1", "'.' is not an Azure DevOps thread."},
        {"3/../4", "1", "'3/../4' is not an Azure DevOps thread."},
        {"-1", "1", "'-1' is not an Azure DevOps thread."},
        {"31", "2147483648", "'2147483648' is not an Azure DevOps comment."},
        {"", "1", "'' is not an Azure DevOps thread."},
        {"٣", "1", "'٣' is not an Azure DevOps thread."},
    };
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    IPullRequestProvider& provider = bench.Provider();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        const QString thread = QString::fromUtf8(c.Thread);
        const QString comment = QString::fromUtf8(c.Comment);
        const QString message = QString::fromUtf8(c.Message);
        // Replies and status changes take no comment id. In the rows with a bad comment their
        // thread is valid, so they would really be sent; they are tried only when the thread is
        // refused.
        const bool threadRefused = message.endsWith(QStringLiteral("thread."));
        // The lambdas hold references to this round's strings, so they have to run before the
        // round ends.
        std::vector<std::function<void()>> calls = {
            [&] { Await(provider.EditCommentAsync(ThreadsSeven, thread, comment, QStringLiteral("x"), {}, {})); },
            [&] { Await(provider.DeleteCommentAsync(ThreadsSeven, thread, comment, {}, {})); },
        };
        if (threadRefused) {
            calls.push_back([&] { Await(provider.ReplyAsync(ThreadsSeven, thread, QStringLiteral("x"), {}, {})); });
            calls.push_back([&] { Await(provider.SetThreadStatusAsync(ThreadsSeven, thread, ThreadStatus::Closed, {}, {})); });
        }
        for (const std::function<void()>& call : calls) {
            const auto failure = FailureOf<PullRequestProviderException>(call);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->Kind(), Kind::Failed);
            EXPECT_EQ(failure->Message(), message);
        }
    }
    // One bench serves all rows because nothing may reach it. The empty token list shows that the
    // ids are checked even before credentials are asked for.
    EXPECT_EQ(bench.Cloud().RequestCount(), 0);
    EXPECT_TRUE(bench.Tokens().Requests().empty());
}

} // namespace
} // namespace velmor
