// One opening and one vote through each real provider, its HTTP stack and a loopback
// stand-in for the service, and on GitHub a vote that submits the pending review; the
// clone fetches the pull request's commits from a local
// repository behind the service's remote address.
#include "PullRequestTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Auth/CredentialChain.h"
#include "Foundation/Json.h"
#include "Http/HttpClientFactory.h"
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"
#include "Providers/GitHub/GitHubPullRequestProvider.h"
#include "Review/EnterpriseHosts.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "fakehttp/FakeHttpServer.h"
#include "fakehttp/QuickPipeline.h"
#include "fakes/ScriptedCredentialProvider.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;
using test::FakeExchange;
using test::FakeHttpServer;

// These tests drive a whole window through a real provider and its HTTP stack, with a loopback
// server giving canned JSON answers. A hosted repository supplies real commits, whose hashes are
// written into those answers, so that what the service reports can be fetched into the clone.
// Answers must be registered before the request that needs them, in practice before the pull
// request is opened. The document then opens the pull request, the panel votes, and the tests
// check both the view models' state and the requests the server recorded.
QByteArray Body(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Removes the limit on how often an exchange answers. Reads are wrapped in this because opening
// and refreshing may repeat them; votes are left unwrapped.
FakeExchange Always(FakeExchange exchange)
{
    exchange.Times = std::nullopt;
    return exchange;
}

// A hosted repository with one commit on main and one on the pull request's branch, and
// its clone at main's commit behind `remote`.
struct HostedChange
{
    // The order fixes the history: Base on main, then Head on a branch from it. Head changes a.txt
    // alone, which is why the tests expect a single file.
    explicit HostedChange(const QString& remote)
    {
        Base = Server.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("main"));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        Head = Server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("change"));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        Clone = Server.CreateHostedClone(QStringLiteral("clone"), remote, Base);
        // Detaches the clone's HEAD at Base, so the pull request has to be found by its number and
        // not by a current branch.
        Server.GitIn(Clone, {QStringLiteral("checkout"), QStringLiteral("-q"), Base});
    }

    test::TestRepository Server;
    QString Base;
    QString Head;
    QString Clone;
};

// A window whose locator knows only `provider`, with a document on the clone.
struct ServiceWindow
{
    // Data is declared before Settings, so the directory exists by the time the store is created
    // in it.
    ServiceWindow(std::shared_ptr<IPullRequestProvider> provider, const QString& clone)
        : Settings(std::make_shared<test::CountingSettingsStore>(Data.path()))
    {
        auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{std::move(provider)});
        Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<test::GitRepositoryOpener>(), Settings,
                                                       locator);
        // A plain pointer that this struct does not delete; the document is handed to the window
        // below.
        Document = new DocumentViewModel(Window.get(), ChangeSource::Unstaged(), {}, Window.get());
        Window->Activate(Window->Add(Document));
        // The repository must be open before a test asks for a pull request by number, since the
        // service and repository are found through the clone's remote.
        EXPECT_TRUE(Await(Document->OpenRepositoryAsync(clone)));
    }
    // Disposal is asynchronous, so it is awaited and remaining work is settled while the window,
    // the store and the directory still exist. The members are destroyed only after this body.
    ~ServiceWindow()
    {
        Await(Window->DisposeAsync());
        DocumentHarness::SettleAll();
    }

    QTemporaryDir Data;
    std::shared_ptr<test::CountingSettingsStore> Settings;
    std::unique_ptr<MainWindowViewModel> Window;
    DocumentViewModel* Document = nullptr;
};

// The one scripted token, "t1", is what the server should later see as "Bearer t1".
std::shared_ptr<CredentialChain> ChainWithToken()
{
    auto tokens = std::make_shared<test::ScriptedCredentialProvider>();
    tokens->AddToken(tokens->Token(QStringLiteral("t1")));
    return std::make_shared<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{tokens}, TimeProvider::System());
}

// Returns a copy of the first request whose method and whole target match, query string included.
// An empty result is meaningful too: one test uses it to prove that a request was not sent.
std::optional<test::FakeRequest> Find(const FakeHttpServer& server, const QByteArray& method, const QByteArray& target)
{
    for (const test::FakeRequest& request : server.Requests()) {
        if (request.Method == method && request.Target == target)
            return request;
    }
    return std::nullopt;
}

// Pull request 9 of octo/r on a loopback stand-in for api.github.com, with what opening
// it reads: one review thread on a.txt's second line and no conversation comments.
struct GitHubPullRequest
{
    GitHubPullRequest()
        : Change(QStringLiteral("https://github.com/octo/r.git"))
        , Api(QStringLiteral("api.github.com"))
    {
        const std::string base = Change.Base.toStdString();
        const std::string head = Change.Head.toStdString();
        // This answer carries the title and branch names but no commit hashes; those come from the
        // GraphQL answers below.
        Api.Add(Always(test::Answer("GET", "/repos/octo/r/pulls/9", 200,
                                    Body({{"number", 9}, {"title", "Longer a"}, {"state", "open"}, {"created_at", "2026-01-01T00:00:00Z"},
                                          {"user", {{"login", "author"}}}, {"head", {{"ref", "feature"}}}, {"base", {{"ref", "main"}}},
                                          {"html_url", "https://github.com/octo/r/pull/9"}}))));
        // Both GraphQL reads return these fields, so each answer starts as a copy and adds its own
        // part.
        const Json pullRequest = {{"createdAt", "2026-01-01T00:00:00Z"}, {"headRefOid", head}, {"baseRefOid", base}, {"author", {{"login", "author"}}}};
        Json timeline = pullRequest;
        // No timeline events means no earlier pushes, which leaves one iteration. The tests rely
        // on this when they expect iteration 1 to be reviewed.
        timeline["timelineItems"] = {{"pageInfo", {{"hasNextPage", false}}}, {"nodes", Json::array()}};
        Api.Add(Always(Graphql(" PullRequestTimeline(", {{"repository", {{"pullRequest", timeline}}}})));
        Json threads = pullRequest;
        // The thread's id and its comment's number together form the id the view model uses,
        // "PRRT_1:11".
        threads["reviewThreads"] = {
            {"pageInfo", {{"hasNextPage", false}}},
            {"nodes", Json::array({{{"id", "PRRT_1"}, {"isResolved", false}, {"isOutdated", false}, {"subjectType", "LINE"}, {"path", "a.txt"},
                                    {"diffSide", "RIGHT"}, {"line", 1}, {"originalLine", 1},
                                    {"comments", {{"nodes", Json::array({{{"databaseId", 11}, {"body", "Why?"}, {"createdAt", "2026-01-01T00:00:00Z"},
                                                                          {"author", {{"login", "author"}}}, {"originalCommit", {{"oid", head}}}}})}}}}})}};
        Api.Add(Always(Graphql(" PullRequestThreads(", {{"repository", {{"pullRequest", threads}}}})));
        Api.Add(Always(test::Answer("GET", "/repos/octo/r/issues/9/comments?per_page=100", 200, "[]")));
        // The target holds both hashes in order, so a comparison with its ends swapped would find
        // no answer.
        Api.Add(Always(test::Answer("GET", "/repos/octo/r/compare/" + Change.Base.toLatin1() + "..." + Change.Head.toLatin1(), 200, "{}")));
        // This login becomes the panel's Me, which the first test checks as "dev".
        Api.Add(Always(test::Answer("GET", "/user", 200, R"({"login": "dev"})")));
        Api.Add(Always(test::Answer("GET", "/repos/octo/r/pulls/9/reviews?per_page=100", 200, "[]")));
        Api.Add(Always(test::Answer("GET", "/repos/octo/r/pulls/9/requested_reviewers", 200, R"({"users": [], "teams": []})")));
    }

    // A GraphQL answer to the request whose document holds `operation`.
    static FakeExchange Graphql(const QByteArray& operation, const Json& data)
    {
        // All GraphQL operations share one method and address, so only the text of the body can
        // tell them apart.
        FakeExchange exchange = test::Answer("POST", "/graphql", 200, Body({{"data", data}}));
        exchange.BodyContains = {operation};
        return exchange;
    }

    // The real provider over the stand-in; a window with a document on the clone that has
    // opened the pull request.
    DocumentViewModel& Open()
    {
        Provider = std::make_shared<GitHubPullRequestProvider>(*Factory, *Chain, TimeProvider::System(), Hosts);
        Window = std::make_unique<ServiceWindow>(Provider, Change.Clone);
        DocumentViewModel& document = *Window->Document;
        // The target carries only the number. The owner and repository in the requests, octo and
        // r, come from the clone's remote address.
        Await(document.OpenPullRequestAsync(PullRequestTarget{std::nullopt, 9}));
        // Opening starts further work, so it has to finish before the document is examined.
        DocumentHarness::SettleAll();
        // ASSERT cannot be used in a function that returns a value, so the tests check
        // IsPullRequest again before they use the panel.
        EXPECT_TRUE(document.IsPullRequest()) << document.ErrorMessage().value_or(QString()).toStdString();
        return document;
    }

    HostedChange Change;
    FakeHttpServer Api;
    // Needs the address of Api, so Api must stay declared above it. In reverse, Window is
    // destroyed first, while the provider, the factory and the server it may still use are alive.
    std::unique_ptr<HttpClientFactory> Factory = test::LoopbackHostingFactory(QStringLiteral("github"), {&Api}, std::nullopt);
    std::shared_ptr<CredentialChain> Chain = ChainWithToken();
    EnterpriseHosts Hosts;
    std::shared_ptr<GitHubPullRequestProvider> Provider;
    std::unique_ptr<ServiceWindow> Window;
};

// The GraphQL operations the server was asked for, in order: "AddReview {…variables}".
QStringList GraphqlCalls(const FakeHttpServer& server)
{
    // Captures the word after "query" or "mutation": "mutation AddReview(" yields AddReview. A
    // document that does not start this way yields an empty name.
    static const QRegularExpression name(QStringLiteral("^(?:query|mutation) (\\w+)"));
    QStringList calls;
    for (const test::FakeRequest& request : server.Requests()) {
        // REST requests are skipped, so positions in the result count GraphQL calls only.
        if (request.Method != "POST" || request.Target != "/graphql")
            continue;
        const Json body = Json::parse(request.Body.toStdString());
        const QString operation = name.match(QString::fromStdString(body.value("query", std::string()))).captured(1);
        const Json variables = body.value("variables", Json::object());
        // Variables are compared as text, so the order of their keys matters to the expected
        // strings.
        calls.append(operation + QLatin1Char(' ') + QString::fromStdString(variables.dump()));
    }
    return calls;
}

TEST(PullRequestOnGitHub, OpensAndVotesThroughTheService)
{
    GitHubPullRequest service;
    // Registered before opening, although it is needed only by the vote.
    service.Api.Add(test::Answer("POST", "/repos/octo/r/pulls/9/reviews", 200, R"({"id": 1})"));
    DocumentViewModel& document = service.Open();
    ASSERT_TRUE(document.IsPullRequest());
    EXPECT_EQ(document.TabLabel(), QStringLiteral("#9"));
    // The range runs from the base commit to the head commit that the GraphQL answers named.
    EXPECT_EQ(document.Source(), ChangeSource::Range(service.Change.Base, service.Change.Head));
    ASSERT_EQ(document.Files()->AllFiles().size(), 1u);
    EXPECT_EQ(document.Files()->AllFiles()[0]->Path(), QStringLiteral("a.txt"));
    PullRequestViewModel& panel = *document.PullRequest();
    ASSERT_TRUE(panel.Me());
    EXPECT_EQ(panel.Me()->Id, QStringLiteral("dev"));
    // On GitHub the panel offers no separate rejection, and the waiting vote is worded as a
    // request for changes. The Azure DevOps test expects the opposite on both points.
    EXPECT_FALSE(panel.CanReject());
    EXPECT_EQ(panel.WaitForAuthorText(), QStringLiteral("Request changes"));

    Await(panel.VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    EXPECT_EQ(panel.ActionError(), std::nullopt);
    // Looks at what reached the server, because a panel without an error would not prove that the
    // vote was sent.
    const std::optional<test::FakeRequest> vote = Find(service.Api, "POST", "/repos/octo/r/pulls/9/reviews");
    ASSERT_TRUE(vote);
    // With no drafts pending, the review consists of the event alone.
    EXPECT_EQ(vote->Body, QByteArray(R"({"event":"APPROVE"})"));
    EXPECT_EQ(vote->Header("Authorization"), QByteArray("Bearer t1"));
    // Voting also marks the iteration being looked at as reviewed.
    EXPECT_EQ(panel.ReviewedIteration(), 1);
}

TEST(PullRequestOnGitHub, AVoteWithPendingDraftsSubmitsThemAsOneReview)
{
    GitHubPullRequest service;
    using G = GitHubPullRequest;
    // Author and time are common to both drafted comments; each copy below adds its own number and
    // body.
    const Json comment = {{"createdAt", "2026-01-02T00:00:00Z"}, {"author", {{"login", "dev"}}}};
    Json threadComment = comment;
    threadComment.update({{"databaseId", 21}, {"body", "Shorter?"}});
    Json replyComment = comment;
    replyComment.update({{"databaseId", 22}, {"body", "+1"}});
    // Supplies the id PR_9, which AddReview must send in place of the pull request's number.
    service.Api.Add(G::Graphql(" PullRequestMergeSettings(", {{"repository", {{"pullRequest", {{"createdAt", "2026-01-01T00:00:00Z"}, {"id", "PR_9"}}}}}}));
    // The opening parenthesis matters: without it this text would also match AddReviewThread and
    // AddReviewReply. The returned PRR_5 must reappear in the three calls that follow.
    service.Api.Add(G::Graphql("mutation AddReview(", {{"result", {{"pullRequestReview", {{"id", "PRR_5"}}}}}}));
    service.Api.Add(G::Graphql("mutation AddReviewThread(",
                               {{"result", {{"thread", {{"id", "PRRT_2"}, {"comments", {{"nodes", Json::array({threadComment})}}}}}}}}));
    service.Api.Add(G::Graphql("mutation AddReviewReply(", {{"result", {{"comment", replyComment}}}}));
    service.Api.Add(G::Graphql("mutation SubmitReview(", {{"result", {{"pullRequestReview", {{"id", "PRR_5"}}}}}}));
    DocumentViewModel& document = service.Open();
    ASSERT_TRUE(document.IsPullRequest());
    ReviewCommentsViewModel& comments = *document.PullRequest()->Comments();
    ASSERT_EQ(comments.Threads().size(), 1u);
    const QString threadId = comments.Threads()[0].Id;
    EXPECT_EQ(threadId, QStringLiteral("PRRT_1:11"));
    Await(comments.AddToReview(comments.DraftThread(ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, QStringLiteral("Shorter?"))));
    // The reply refers to "PRRT_1:11", but only the part before the colon, PRRT_1, is sent as the
    // thread id.
    Await(comments.AddToReview(comments.DraftReply(threadId, QStringLiteral("+1"))));
    // Both marks are taken after drafting and just before the vote, so the checks below see only
    // what voting sends. One counts GraphQL calls, the other every request.
    const qsizetype before = GraphqlCalls(service.Api).size();
    const int sent = service.Api.RequestCount();

    Await(document.PullRequest()->VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.PullRequest()->ActionError(), std::nullopt);
    // The vote is the review's event: one review holds both drafts and nothing else is sent.
    const QStringList calls = GraphqlCalls(service.Api).mid(before);
    // The order is essential: the pull request's id is needed to create the review, the review's
    // id to attach the thread and the reply, and submission comes last so that it covers both.
    EXPECT_EQ(calls.mid(0, 5),
              (QStringList{QStringLiteral("PullRequestMergeSettings {\"owner\":\"octo\",\"name\":\"r\",\"number\":9}"),
                           QStringLiteral("AddReview {\"pullRequestId\":\"PR_9\",\"commitOID\":\"%1\"}").arg(service.Change.Head),
                           QStringLiteral("AddReviewThread {\"reviewId\":\"PRR_5\",\"body\":\"Shorter?\",\"path\":\"a.txt\",\"line\":1,"
                                          "\"side\":\"RIGHT\",\"startLine\":null,\"startSide\":null}"),
                           QStringLiteral("AddReviewReply {\"reviewId\":\"PRR_5\",\"body\":\"+1\",\"threadId\":\"PRRT_1\"}"),
                           QStringLiteral("SubmitReview {\"reviewId\":\"PRR_5\",\"event\":\"APPROVE\",\"body\":null}")}));
    EXPECT_EQ(calls.mid(5), QStringList{QStringLiteral("PullRequestThreads {\"owner\":\"octo\",\"name\":\"r\",\"number\":9,\"after\":null}")})
        << "then only the threads are read again";
    // The REST address used for a vote without drafts must stay unused, or the approval would be
    // given twice.
    EXPECT_FALSE(Find(service.Api, "POST", "/repos/octo/r/pulls/9/reviews")) << "no vote of its own";
    const std::vector<test::FakeRequest> requests = service.Api.Requests();
    // Each request since the vote must have met a registered answer, so a stray call shows up here
    // even if the view model ignored its failure.
    for (size_t i = static_cast<size_t>(sent); i < requests.size(); ++i)
        EXPECT_TRUE(requests[i].Matched) << requests[i].Method.toStdString() << ' ' << requests[i].Target.toStdString();
    // Submitted drafts must leave the pending list, or a later vote would send them again.
    EXPECT_TRUE(comments.Drafts().empty());
    EXPECT_EQ(document.PullRequest()->ReviewedIteration(), 1);
}

TEST(PullRequestOnAzureDevOps, OpensAndVotesThroughTheService)
{
    HostedChange change(QStringLiteral("https://dev.azure.com/org/Repo/_git/Repo"));
    FakeHttpServer cloud(QStringLiteral("dev.azure.com"));
    // The organization, project and repository in this path come from the clone's remote address,
    // with the case of "Repo" kept.
    const QByteArray api = "/org/Repo/_apis/git/repositories/Repo/pullrequests/9";
    cloud.Add(Always(test::Answer("GET", api + "?api-version=7.1", 200,
                                  Body({{"pullRequestId", 9}, {"title", "Longer a"}, {"status", "active"},
                                        {"createdBy", {{"id", "a"}, {"displayName", "Ann"}}}, {"sourceRefName", "refs/heads/feature"},
                                        {"targetRefName", "refs/heads/main"}, {"creationDate", "2026-01-01T00:00:00Z"},
                                        {"repository", {{"project", {{"id", "g"}}}}}}))));
    // The iteration's source is Head and its target is Base, which gives the range from Base to
    // Head expected below. It is the only one, so the vote can mark only iteration 1.
    cloud.Add(Always(test::Answer("GET", api + "/iterations?api-version=7.1", 200,
                                  Body({{"value", Json::array({{{"id", 1}, {"reason", "create"},
                                                                {"sourceRefCommit", {{"commitId", change.Head.toStdString()}}},
                                                                {"targetRefCommit", {{"commitId", change.Base.toStdString()}}},
                                                                {"createdDate", "2026-01-01T00:00:00Z"}}})}}))));
    // The identity u-1 given here is needed for voting, because the reviewer's id is part of the
    // address the vote is sent to.
    cloud.Add(Always(test::Answer("GET", "/org/_apis/connectionData", 200, R"({"authenticatedUser": {"id": "u-1", "providerDisplayName": "Me"}})")));
    cloud.Add(Always(test::Answer("GET", api + "/reviewers?api-version=7.1", 200, R"({"value": []})")));
    // Matches only when the vote is put under u-1; a vote for another reviewer would find no
    // answer.
    cloud.Add(test::Answer("PUT", api + "/reviewers/u-1?api-version=7.1", 200, "{}"));

    // Locals are destroyed in reverse order, so the window goes first and finishes its work while
    // the provider, the credentials, this factory and the server still exist.
    const auto factory = test::LoopbackHostingFactory(QStringLiteral("azure-devops"), {&cloud}, std::nullopt);
    const auto chain = ChainWithToken();
    auto provider = std::make_shared<AzureDevOpsPullRequestProvider>(*factory, *chain);
    ServiceWindow window(provider, change.Clone);
    DocumentViewModel& document = *window.Document;

    Await(document.OpenPullRequestAsync(PullRequestTarget{std::nullopt, 9}));
    DocumentHarness::SettleAll();
    ASSERT_TRUE(document.IsPullRequest()) << document.ErrorMessage().value_or(QString()).toStdString();
    // Azure DevOps marks pull requests with "!", where GitHub uses "#".
    EXPECT_EQ(document.TabLabel(), QStringLiteral("!9"));
    EXPECT_EQ(document.Source(), ChangeSource::Range(change.Base, change.Head));
    ASSERT_EQ(document.Files()->AllFiles().size(), 1u);
    PullRequestViewModel& panel = *document.PullRequest();
    ASSERT_TRUE(panel.Me());
    EXPECT_EQ(panel.Me()->Id, QStringLiteral("u-1"));
    // A rejection is available here, apart from the vote that waits for the author.
    EXPECT_TRUE(panel.CanReject());
    EXPECT_EQ(panel.WaitForAuthorText(), QStringLiteral("Wait for author"));

    Await(panel.VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    EXPECT_EQ(panel.ActionError(), std::nullopt);
    const std::optional<test::FakeRequest> vote = Find(cloud, "PUT", api + "/reviewers/u-1?api-version=7.1");
    ASSERT_TRUE(vote);
    // An approval travels as the number 10, where GitHub receives the word APPROVE.
    EXPECT_EQ(vote->Body, QByteArray(R"({"vote":10})"));
    EXPECT_EQ(panel.ReviewedIteration(), 1);
}

} // namespace
} // namespace velmor
