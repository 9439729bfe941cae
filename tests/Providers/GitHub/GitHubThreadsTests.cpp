// Review threads read through GraphQL with the conversation comments after them, and the
// REST and GraphQL requests that create, answer, edit, delete and resolve them.
#include "GitHubFakes.h"
#include "GitHubTestBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// The line is one-based as on GitHub, so 12 is read back as 11. The side is passed through
// unchanged, which lets a test use lower case.
Json ThreadJson(const char* id, int line, const char* side, std::initializer_list<int> commentIds)
{
    Json comments = Json::array();
    // The authors have no name, so the login is expected twice in the identity. The original
    // commit H1 is the head that the tests give to OneIterationTimeline.
    for (const int commentId : commentIds)
        comments.push_back({{"databaseId", commentId}, {"body", "b"}, {"createdAt", WrittenAt}, {"author", {{"login", "ann"}}},
                            {"originalCommit", {{"oid", "H1"}}}});
    return {{"id", id}, {"isResolved", false}, {"path", "src/a.cpp"}, {"diffSide", side}, {"line", line}, {"comments", {{"nodes", comments}}}};
}

// The cursor is a Json and not a string, so that the last page can carry a null one.
Json ThreadsPage(Json threads, bool hasNextPage, Json cursor)
{
    const Json pullRequest = {{"createdAt", WrittenAt}, {"headRefOid", "H1"},
                              {"reviewThreads", {{"pageInfo", {{"hasNextPage", hasNextPage}, {"endCursor", cursor}}}, {"nodes", threads}}}};
    return Json{{"repository", {{"pullRequest", pullRequest}}}};
}

// Unlike the authors in ThreadJson, this user has a name, and the tests expect "Bob B" beside the
// login "bob".
Json RestThreadComment(int id, const char* body)
{
    return {{"id", id}, {"body", body}, {"user", {{"login", "bob"}, {"name", "Bob B"}}}, {"created_at", WrittenAt}};
}

// Builds the expected comment. The time is parsed from the same WrittenAt that the fake answers
// carry, and the result is dereferenced at once, so that constant has to be a valid time.
ReviewComment Comment(const char* id, const char* author, const char* name, const char* body)
{
    return ReviewComment{QString::fromLatin1(id), ReviewIdentity{QString::fromLatin1(author), QString::fromLatin1(name)},
                         QString::fromLatin1(body), *TimePoint::TryParse(QString::fromLatin1(WrittenAt)), false};
}

// The thread list a re-read gives: one thread whose first comment is `commentId`.
void AddThreadsRead(FakeHttpServer& api, int commentId)
{
    // A re-read takes two requests, the threads and the conversation, so both need an answer. With
    // commentId 55 the thread gets the id "T9:55".
    api.Add(GraphQlAnswer("PullRequestThreads", ThreadsPage(Json::array({ThreadJson("T9", 5, "RIGHT", {commentId})}), false, nullptr)));
    api.Add(Answer("GET", "/repos/octo/r/issues/9/comments?per_page=100", 200, "[]"));
}

// Two kinds of paging meet here: a cursor for the GraphQL threads and a Link header for the REST
// conversation. A thread's id joins its node id and its first comment's number, as in "T1:101",
// and a conversation comment becomes a thread of its own, as in "issue:301".
TEST(GitHubThreadsTest, ReadsReviewThreadsPageByPageThenTheConversation)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(OneIterationTimeline("H1"));
    api.Add(GraphQlAnswer("PullRequestThreads",
                          ThreadsPage(Json::array({ThreadJson("T1", 12, "RIGHT", {101, 102}), ThreadJson("", 3, "RIGHT", {103})}), true, "c1")));
    FakeExchange second = GraphQlAnswer("PullRequestThreads", ThreadsPage(Json::array({ThreadJson("T2", 1, "left", {201})}), false, nullptr));
    // The second page answers only a request that carries the cursor c1, so a provider that asked
    // for the first page again would not get it.
    second.BodyContains.append("\"after\":\"c1\"");
    api.Add(second);
    FakeExchange issuePage = Answer("GET", "/repos/octo/r/issues/9/comments?per_page=100", 200, Body(Json::array({RestThreadComment(301, "hi")})));
    // The Link header leads to page 2, not the number of comments: the page holds one although a
    // hundred were asked for.
    issuePage.Headers.emplace_back("Link", R"(<https://api.github.com/repos/octo/r/issues/9/comments?per_page=100&page=2>; rel="next")");
    api.Add(issuePage);
    api.Add(Answer("GET", "/repos/octo/r/issues/9/comments?per_page=100&page=2", 200, Body(Json::array({RestThreadComment(302, "again")}))));

    const std::vector<ReviewThread> threads = Await(bench.Provider().GetThreadsAsync(PullRequest9, 1, std::nullopt, {}, {}));

    const std::vector<ReviewThread> expected = {
        {QStringLiteral("T1:101"), ThreadAnchor{QStringLiteral("src/a.cpp"), ThreadSide::Right, 11, 11}, ThreadStatus::Active,
         {Comment("101", "ann", "ann", "b"), Comment("102", "ann", "ann", "b")}},
        // The thread without an id is left out; a left side is placed without a base iteration.
        {QStringLiteral("T2:201"), ThreadAnchor{QStringLiteral("src/a.cpp"), ThreadSide::Left, 0, 0}, ThreadStatus::Active,
         {Comment("201", "ann", "ann", "b")}},
        {QStringLiteral("issue:301"), std::nullopt, ThreadStatus::Comment, {Comment("301", "bob", "Bob B", "hi")}},
        {QStringLiteral("issue:302"), std::nullopt, ThreadStatus::Comment, {Comment("302", "bob", "Bob B", "again")}},
    };
    EXPECT_EQ(threads, expected);
    // The order is fixed: the timeline, both thread pages, then both conversation pages.
    EXPECT_EQ(Targets(api), (std::vector<QByteArray>{"/graphql", "/graphql", "/graphql", "/repos/octo/r/issues/9/comments?per_page=100",
                                                     "/repos/octo/r/issues/9/comments?per_page=100&page=2"}));
    const std::vector<FakeRequest> requests = api.Requests();
    // The first page sends "after" as an explicit null, so the key is there in each request.
    EXPECT_EQ(requests[1].Body, GraphQlRequest("PullRequestThreads", {{"owner", "octo"}, {"name", "r"}, {"number", 9}, {"after", nullptr}}));
    EXPECT_EQ(requests[2].Body, GraphQlRequest("PullRequestThreads", {{"owner", "octo"}, {"name", "r"}, {"number", 9}, {"after", "c1"}}));
    EXPECT_TRUE(api.Unused().empty());
}

// The review threads were already read when the conversation fails, yet they are not returned: a
// shorter list would look complete. The message joins the status and GitHub's own text.
TEST(GitHubThreadsTest, AFailedConversationReadFailsTheWholeList)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(OneIterationTimeline("H1"));
    api.Add(GraphQlAnswer("PullRequestThreads", ThreadsPage(Json::array({ThreadJson("T1", 2, "RIGHT", {1})}), false, nullptr)));
    api.Add(Answer("GET", "/repos/octo/r/issues/9/comments?per_page=100", 403, R"({"message": "boom"})"));
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(bench.Provider().GetThreadsAsync(PullRequest9, 1, std::nullopt, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("GitHub returned 403: boom"));
}

// The POST answers with a comment and not with a thread, so the threads are read again and the one
// holding comment 55 is returned. That is where the id "T9:55" comes from.
TEST(GitHubThreadsTest, ANewThreadPostsItsLinesAndIsFoundByTheReread)
{
    struct Case
    {
        const char* Name;
        ThreadAnchor Anchor;
        QByteArray Body;
    };
    const Case cases[] = {
        {"one line on the right", {QStringLiteral("src/a.cpp"), ThreadSide::Right, 4, 4},
         R"({"body":"Why \"so\"?","commit_id":"H1","path":"src/a.cpp","line":5,"side":"RIGHT"})"},
        {"a range on the left", {QStringLiteral("src/a.cpp"), ThreadSide::Left, 9, 11},
         R"({"body":"Why \"so\"?","commit_id":"H1","path":"src/a.cpp","line":12,"side":"LEFT","start_line":10,"start_side":"LEFT"})"},
        {"the whole file", {QStringLiteral("src/a.cpp"), ThreadSide::Left, -1, -1},
         R"({"body":"Why \"so\"?","commit_id":"H1","path":"src/a.cpp","subject_type":"file"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(OneIterationTimeline("H1"));
        api.Add(Answer("POST", "/repos/octo/r/pulls/9/comments", 201, Body(RestThreadComment(55, "Why \"so\"?"))));
        AddThreadsRead(api, 55);

        // A whole-file thread goes out also on the left side of a comparison of two iterations.
        const std::optional<int> base = c.Anchor.IsFileLevel() ? std::optional<int>(1) : std::nullopt;
        // The timeline is read first, since the body needs the commit of iteration 1, here H1.
        const ReviewThread thread =
            Await(bench.Provider().CreateThreadAsync(PullRequest9, c.Anchor, 1, base, QStringLiteral("Why \"so\"?"), {}, {}));
        EXPECT_EQ(thread.Id, QStringLiteral("T9:55"));
        const std::vector<FakeRequest> requests = api.Requests();
        // Four requests: the timeline, the POST and the two reads of the re-read.
        ASSERT_EQ(requests.size(), 4u);
        EXPECT_EQ(requests[1].Body, c.Body);
        EXPECT_EQ(requests[1].Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        EXPECT_EQ(Targets(api)[3], "/repos/octo/r/issues/9/comments?per_page=100");
    }
}

// The comment is on GitHub once the POST has succeeded, so a poor re-read must not turn into a
// failure; the caller might post it a second time. The thread is put together from the answer and
// the anchor instead.
TEST(GitHubThreadsTest, ANewThreadMissingFromTheRereadOrWithAFailedRereadIsBuiltFromTheAnswer)
{
    for (const bool rereadFails : {false, true}) {
        SCOPED_TRACE(rereadFails ? "re-read failed" : "re-read without the thread");
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(OneIterationTimeline("H1"));
        api.Add(Answer("POST", "/repos/octo/r/pulls/9/comments", 201, Body(RestThreadComment(56, "x"))));
        if (rereadFails) {
            api.Add(Answer("POST", "/graphql", 502, "{}"));
        } else {
            // The re-read works but lists a thread with comment 55, while the new one is 56, so no
            // thread matches.
            AddThreadsRead(api, 55);
        }
        const ThreadAnchor anchor{QStringLiteral("src/a.cpp"), ThreadSide::Right, 0, 0};
        const ReviewThread thread = Await(bench.Provider().CreateThreadAsync(PullRequest9, anchor, 1, std::nullopt, QStringLiteral("x"), {}, {}));
        // Without the re-read the node id is unknown, so the part before the colon stays empty.
        // The anchor is the one passed in.
        EXPECT_EQ(thread, (ReviewThread{QStringLiteral(":56"), anchor, ThreadStatus::Active, {Comment("56", "bob", "Bob B", "x")}}));

        // That id cannot be split: replies and status changes on it fail before a request.
        const int before = api.RequestCount();
        // The count is taken after the creation, so the comparison below covers the reply and the
        // status change alone.
        const auto reply = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().ReplyAsync(PullRequest9, thread.Id, QStringLiteral("r"), {}, {})); });
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Message(), QStringLiteral("':56' is not a GitHub review thread."));
        EXPECT_TRUE(FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().SetThreadStatusAsync(PullRequest9, thread.Id, ThreadStatus::Resolved, {}, {})); }));
        EXPECT_EQ(api.RequestCount(), before);
    }
}

// The refusal comes before the timeline is read, hence zero requests. It concerns lines only: a
// whole file on the left side with a base iteration is accepted in the test of new threads above.
TEST(GitHubThreadsTest, ALeftSideLineInAComparisonOfTwoIterationsFailsBeforeAnyRequest)
{
    GitHubTestBench bench;
    WithToken(bench);
    const ThreadAnchor anchor{QStringLiteral("src/a.cpp"), ThreadSide::Left, 3, 3};
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(bench.Provider().CreateThreadAsync(PullRequest9, anchor, 2, 1, QStringLiteral("x"), {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::Failed);
    EXPECT_EQ(failure->Message(), QStringLiteral("On GitHub, comments on the left side need the comparison with the target branch."));
    EXPECT_EQ(bench.Api().RequestCount(), 0);
}

// A 422 to a new line comment is turned into a sentence the user can act on, with GitHub's own
// text kept in brackets.
TEST(GitHubThreadsTest, ALineGitHubRefusesGivesItsSentence)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(OneIterationTimeline("H1"));
    api.Add(Answer("POST", "/repos/octo/r/pulls/9/comments", 422, R"({"message": "Validation Failed"})"));
    const ThreadAnchor anchor{QStringLiteral("src/a.cpp"), ThreadSide::Right, 900, 900};
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(bench.Provider().CreateThreadAsync(PullRequest9, anchor, 1, std::nullopt, QStringLiteral("x"), {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(),
              QStringLiteral("GitHub only accepts comments on changed lines and the lines around them. (GitHub: Validation Failed)"));
}

// A thread without an anchor goes to the conversation, so the iterations 3 and 2 are not needed
// and no timeline is read. A reply to "issue:70" is one more comment in the conversation, while
// "PRRT_kw:77" puts its number into the path of the replies.
TEST(GitHubThreadsTest, ConversationCommentsAndRepliesGoWhereTheirThreadsLive)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    // The first two exchanges have the same address and are used in the order they were added, so
    // 70 answers the new comment and 71 the reply.
    api.Add(Answer("POST", "/repos/octo/r/issues/9/comments", 201, Body(RestThreadComment(70, "top"))));
    api.Add(Answer("POST", "/repos/octo/r/issues/9/comments", 201, Body(RestThreadComment(71, "answer"))));
    api.Add(Answer("POST", "/repos/octo/r/pulls/9/comments/77/replies", 201, Body(RestThreadComment(78, "reply"))));

    const ReviewThread thread = Await(bench.Provider().CreateThreadAsync(PullRequest9, std::nullopt, 3, 2, QStringLiteral("top"), {}, {}));
    EXPECT_EQ(thread, (ReviewThread{QStringLiteral("issue:70"), std::nullopt, ThreadStatus::Comment, {Comment("70", "bob", "Bob B", "top")}}));
    EXPECT_EQ(Await(bench.Provider().ReplyAsync(PullRequest9, QStringLiteral("issue:70"), QStringLiteral("answer"), {}, {})),
              Comment("71", "bob", "Bob B", "answer"));
    EXPECT_EQ(Await(bench.Provider().ReplyAsync(PullRequest9, QStringLiteral("PRRT_kw:77"), QStringLiteral("reply"), {}, {})),
              Comment("78", "bob", "Bob B", "reply"));

    const std::vector<FakeRequest> requests = api.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Body, R"({"body":"top"})");
    EXPECT_EQ(requests[1].Body, R"({"body":"answer"})");
    EXPECT_EQ(requests[2].Body, R"({"body":"reply"})");
}

// The part after the colon goes into the path of the request, so it has to be a plain number.
// Dots, slashes or a question mark there would address something else than the replies of a
// comment.
TEST(GitHubThreadsTest, AReplyToAnIdThatIsNotADatabaseIdIsRefusedWithoutARequest)
{
    GitHubTestBench bench;
    WithToken(bench);
    // "T1:7/../8" and "T1:12?x=1" start with digits, so checking the beginning is not enough;
    // "T1:-4" is a number but not an id.
    for (const char* id : {"T1:../../../user", "T1:7/../8", "T1:12?x=1", "T1", ":7", "T1:", "T1:-4"}) {
        SCOPED_TRACE(id);
        const QString threadId = QString::fromLatin1(id);
        const auto failure = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().ReplyAsync(PullRequest9, threadId, QStringLiteral("x"), {}, {})); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), Kind::Failed);
        EXPECT_EQ(failure->Message(), QStringLiteral("'%1' is not a GitHub review thread.").arg(threadId));
    }
    // One bench serves all the ids, so the zero covers the whole loop.
    EXPECT_EQ(bench.Api().RequestCount(), 0);
}

// The prefix "issue:" in the thread id chooses between the two comment addresses, and the number
// in the path comes from the separate comment id. The thread id is not split here, which is why
// "no-colon" still works as a review thread.
TEST(GitHubThreadsTest, EditsAndDeletionsAddressTheCommentOfTheirKind)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(Answer("PATCH", "/repos/octo/r/issues/comments/70", 200, Body(RestThreadComment(70, "new \"text\""))));
    api.Add(Answer("PATCH", "/repos/octo/r/pulls/comments/101", 200, Body(RestThreadComment(101, "fixed"))));
    api.Add(Answer("DELETE", "/repos/octo/r/issues/comments/70", 204));
    // A malformed thread id is still a review thread's.
    api.Add(Answer("DELETE", "/repos/octo/r/pulls/comments/101", 204));

    EXPECT_EQ(Await(bench.Provider().EditCommentAsync(PullRequest9, QStringLiteral("issue:70"), QStringLiteral("70"),
                                                      QStringLiteral("new \"text\""), {}, {})),
              Comment("70", "bob", "Bob B", "new \"text\""));
    EXPECT_EQ(Await(bench.Provider().EditCommentAsync(PullRequest9, QStringLiteral("T1:101"), QStringLiteral("101"), QStringLiteral("fixed"),
                                                      {}, {})),
              Comment("101", "bob", "Bob B", "fixed"));
    Await(bench.Provider().DeleteCommentAsync(PullRequest9, QStringLiteral("issue:70"), QStringLiteral("70"), {}, {}));
    Await(bench.Provider().DeleteCommentAsync(PullRequest9, QStringLiteral("no-colon"), QStringLiteral("101"), {}, {}));

    const std::vector<FakeRequest> requests = api.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].Body, R"({"body":"new \"text\""})");
    EXPECT_EQ(requests[1].Body, R"({"body":"fixed"})");
    // A deletion says everything in its address and sends no body.
    EXPECT_TRUE(requests[2].Body.isEmpty());
    EXPECT_TRUE(requests[3].Body.isEmpty());
    EXPECT_TRUE(api.Unused().empty());
}

TEST(GitHubThreadsTest, CommentIdsThatAreNotNumbersSendNothing)
{
    // ".." would climb from ".../pulls/comments/.." to the pull requests of the repository.
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    // The list includes percent-encoded dots and a text that both starts and ends with digits. The
    // edit uses a review thread and the deletion a conversation one, so both addresses are
    // covered.
    for (const char* commentId : {"..", ".", "%2e%2e", "12/../13", ""}) {
        SCOPED_TRACE(commentId);
        const QString id = QString::fromLatin1(commentId);
        const auto edit = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().EditCommentAsync(PullRequest9, QStringLiteral("T1:101"), id, QStringLiteral("x"), {}, {})); });
        const auto removal = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().DeleteCommentAsync(PullRequest9, QStringLiteral("issue:70"), id, {}, {})); });
        ASSERT_TRUE(edit);
        ASSERT_TRUE(removal);
        EXPECT_EQ(edit->Message(), QStringLiteral("'%1' is not a GitHub comment.").arg(id));
    }
    EXPECT_EQ(api.RequestCount(), 0);
}

// GitHub threads are either resolved or not, so five statuses fall into two requests: Active and
// Pending reopen, the other three resolve. The finer difference is lost on the way.
TEST(GitHubThreadsTest, StatusChangesResolveOrReopenByTheThreadsNodeId)
{
    struct Case
    {
        ThreadStatus Status;
        const char* Document;
    };
    const Case cases[] = {
        {ThreadStatus::Active, "UnresolveThread"}, {ThreadStatus::Pending, "UnresolveThread"},
        {ThreadStatus::Resolved, "ResolveThread"}, {ThreadStatus::WontFix, "ResolveThread"},
        {ThreadStatus::Closed, "ResolveThread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        // isResolved is true even in the answers to UnresolveThread and the call still succeeds,
        // so this flag does not decide the outcome.
        api.Add(GraphQlAnswer(c.Document, {{"result", {{"thread", {{"id", "PRRT_1"}, {"isResolved", true}}}}}}));
        // The id is cut at its first colon and only PRRT_1 is sent. The rest, "12:x", is no
        // number, but it does not matter here, unlike in a reply.
        Await(bench.Provider().SetThreadStatusAsync(PullRequest9, QStringLiteral("PRRT_1:12:x"), c.Status, {}, {}));
        ASSERT_EQ(api.RequestCount(), 1);
        EXPECT_EQ(api.Requests()[0].Body, GraphQlRequest(c.Document, {{"threadId", "PRRT_1"}}));
    }
}

// A conversation comment has no resolved state, so it gets a sentence of its own instead of the
// one about a malformed id. Both are refused before a request is sent.
TEST(GitHubThreadsTest, ConversationThreadsAndUnsplittableIdsCannotChangeStatus)
{
    GitHubTestBench bench;
    WithToken(bench);
    const std::pair<const char*, QString> cases[] = {
        {"issue:70", QStringLiteral("GitHub conversation comments cannot be resolved.")},
        {"PRRT_1", QStringLiteral("'PRRT_1' is not a GitHub review thread.")},
    };
    for (const auto& [id, message] : cases) {
        const auto failure = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().SetThreadStatusAsync(PullRequest9, QString::fromLatin1(id), ThreadStatus::Resolved, {}, {})); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), Kind::Failed);
        EXPECT_EQ(failure->Message(), message);
    }
    EXPECT_EQ(bench.Api().RequestCount(), 0);
}

} // namespace
} // namespace velmor
