// One opening and one vote through each real provider, its HTTP stack and a loopback
// stand-in for the service; the clone fetches the pull request's commits from a local
// repository behind the service's remote address.
#include "PullRequestTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/ViewModels/PullRequestViewModel.h"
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

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;
using test::FakeExchange;
using test::FakeHttpServer;

QByteArray Body(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

FakeExchange Always(FakeExchange exchange)
{
    exchange.Times = std::nullopt;
    return exchange;
}

// A hosted repository with one commit on main and one on the pull request's branch, and
// its clone at main's commit behind `remote`.
struct HostedChange
{
    explicit HostedChange(const QString& remote)
    {
        Base = Server.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("main"));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        Head = Server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("change"));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        Clone = Server.CreateHostedClone(QStringLiteral("clone"), remote, Base);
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
    ServiceWindow(std::shared_ptr<IPullRequestProvider> provider, const QString& clone)
        : Settings(std::make_shared<test::CountingSettingsStore>(Data.path()))
    {
        auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{std::move(provider)});
        Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<test::GitRepositoryOpener>(), Settings,
                                                       locator);
        Document = new DocumentViewModel(Window.get(), ChangeSource::Unstaged(), {}, Window.get());
        Window->Activate(Window->Add(Document));
        EXPECT_TRUE(Await(Document->OpenRepositoryAsync(clone)));
    }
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

std::shared_ptr<CredentialChain> ChainWithToken()
{
    auto tokens = std::make_shared<test::ScriptedCredentialProvider>();
    tokens->AddToken(tokens->Token(QStringLiteral("t1")));
    return std::make_shared<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{tokens}, TimeProvider::System());
}

std::optional<test::FakeRequest> Find(const FakeHttpServer& server, const QByteArray& method, const QByteArray& target)
{
    for (const test::FakeRequest& request : server.Requests()) {
        if (request.Method == method && request.Target == target)
            return request;
    }
    return std::nullopt;
}

TEST(PullRequestOnGitHub, OpensAndVotesThroughTheService)
{
    HostedChange change(QStringLiteral("https://github.com/octo/r.git"));
    FakeHttpServer api(QStringLiteral("api.github.com"));
    const QByteArray base = change.Base.toLatin1();
    const QByteArray head = change.Head.toLatin1();
    api.Add(Always(test::Answer("GET", "/repos/octo/r/pulls/9", 200,
                                Body({{"number", 9}, {"title", "Longer a"}, {"state", "open"}, {"created_at", "2026-01-01T00:00:00Z"},
                                      {"user", {{"login", "author"}}}, {"head", {{"ref", "feature"}}}, {"base", {{"ref", "main"}}},
                                      {"html_url", "https://github.com/octo/r/pull/9"}}))));
    FakeExchange timeline = test::Answer(
        "POST", "/graphql", 200,
        Body({{"data", {{"repository", {{"pullRequest", {{"createdAt", "2026-01-01T00:00:00Z"}, {"headRefOid", head.toStdString()},
                                                          {"baseRefOid", base.toStdString()}, {"author", {{"login", "author"}}},
                                                          {"timelineItems", {{"pageInfo", {{"hasNextPage", false}}}, {"nodes", Json::array()}}}}}}}}}}));
    timeline.BodyContains = {" PullRequestTimeline("};
    api.Add(Always(timeline));
    api.Add(Always(test::Answer("GET", "/repos/octo/r/compare/" + base + "..." + head, 200, "{}")));
    api.Add(Always(test::Answer("GET", "/user", 200, R"({"login": "dev"})")));
    api.Add(Always(test::Answer("GET", "/repos/octo/r/pulls/9/reviews?per_page=100", 200, "[]")));
    api.Add(Always(test::Answer("GET", "/repos/octo/r/pulls/9/requested_reviewers", 200, R"({"users": [], "teams": []})")));
    api.Add(test::Answer("POST", "/repos/octo/r/pulls/9/reviews", 200, R"({"id": 1})"));

    const auto factory = test::LoopbackHostingFactory(QStringLiteral("github"), {&api}, std::nullopt);
    const auto chain = ChainWithToken();
    EnterpriseHosts hosts;
    auto provider = std::make_shared<GitHubPullRequestProvider>(*factory, *chain, TimeProvider::System(), hosts);
    ServiceWindow window(provider, change.Clone);
    DocumentViewModel& document = *window.Document;

    Await(document.OpenPullRequestAsync(PullRequestTarget{std::nullopt, 9}));
    DocumentHarness::SettleAll();
    ASSERT_TRUE(document.IsPullRequest()) << document.ErrorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(document.TabLabel(), QStringLiteral("#9"));
    EXPECT_EQ(document.Source(), ChangeSource::Range(change.Base, change.Head));
    ASSERT_EQ(document.Files()->AllFiles().size(), 1u);
    EXPECT_EQ(document.Files()->AllFiles()[0]->Path(), QStringLiteral("a.txt"));
    PullRequestViewModel& panel = *document.PullRequest();
    ASSERT_TRUE(panel.Me());
    EXPECT_EQ(panel.Me()->Id, QStringLiteral("dev"));
    EXPECT_FALSE(panel.CanReject());
    EXPECT_EQ(panel.WaitForAuthorText(), QStringLiteral("Request changes"));

    Await(panel.VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    EXPECT_EQ(panel.ActionError(), std::nullopt);
    const std::optional<test::FakeRequest> vote = Find(api, "POST", "/repos/octo/r/pulls/9/reviews");
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->Body, QByteArray(R"({"event":"APPROVE"})"));
    EXPECT_EQ(vote->Header("Authorization"), QByteArray("Bearer t1"));
    EXPECT_EQ(panel.ReviewedIteration(), 1);
}

TEST(PullRequestOnAzureDevOps, OpensAndVotesThroughTheService)
{
    HostedChange change(QStringLiteral("https://dev.azure.com/org/Repo/_git/Repo"));
    FakeHttpServer cloud(QStringLiteral("dev.azure.com"));
    const QByteArray api = "/org/Repo/_apis/git/repositories/Repo/pullrequests/9";
    cloud.Add(Always(test::Answer("GET", api + "?api-version=7.1", 200,
                                  Body({{"pullRequestId", 9}, {"title", "Longer a"}, {"status", "active"},
                                        {"createdBy", {{"id", "a"}, {"displayName", "Ann"}}}, {"sourceRefName", "refs/heads/feature"},
                                        {"targetRefName", "refs/heads/main"}, {"creationDate", "2026-01-01T00:00:00Z"},
                                        {"repository", {{"project", {{"id", "g"}}}}}}))));
    cloud.Add(Always(test::Answer("GET", api + "/iterations?api-version=7.1", 200,
                                  Body({{"value", Json::array({{{"id", 1}, {"reason", "create"},
                                                                {"sourceRefCommit", {{"commitId", change.Head.toStdString()}}},
                                                                {"targetRefCommit", {{"commitId", change.Base.toStdString()}}},
                                                                {"createdDate", "2026-01-01T00:00:00Z"}}})}}))));
    cloud.Add(Always(test::Answer("GET", "/org/_apis/connectionData", 200, R"({"authenticatedUser": {"id": "u-1", "providerDisplayName": "Me"}})")));
    cloud.Add(Always(test::Answer("GET", api + "/reviewers?api-version=7.1", 200, R"({"value": []})")));
    cloud.Add(test::Answer("PUT", api + "/reviewers/u-1?api-version=7.1", 200, "{}"));

    const auto factory = test::LoopbackHostingFactory(QStringLiteral("azure-devops"), {&cloud}, std::nullopt);
    const auto chain = ChainWithToken();
    auto provider = std::make_shared<AzureDevOpsPullRequestProvider>(*factory, *chain);
    ServiceWindow window(provider, change.Clone);
    DocumentViewModel& document = *window.Document;

    Await(document.OpenPullRequestAsync(PullRequestTarget{std::nullopt, 9}));
    DocumentHarness::SettleAll();
    ASSERT_TRUE(document.IsPullRequest()) << document.ErrorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(document.TabLabel(), QStringLiteral("!9"));
    EXPECT_EQ(document.Source(), ChangeSource::Range(change.Base, change.Head));
    ASSERT_EQ(document.Files()->AllFiles().size(), 1u);
    PullRequestViewModel& panel = *document.PullRequest();
    ASSERT_TRUE(panel.Me());
    EXPECT_EQ(panel.Me()->Id, QStringLiteral("u-1"));
    EXPECT_TRUE(panel.CanReject());
    EXPECT_EQ(panel.WaitForAuthorText(), QStringLiteral("Wait for author"));

    Await(panel.VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    EXPECT_EQ(panel.ActionError(), std::nullopt);
    const std::optional<test::FakeRequest> vote = Find(cloud, "PUT", api + "/reviewers/u-1?api-version=7.1");
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->Body, QByteArray(R"({"vote":10})"));
    EXPECT_EQ(panel.ReviewedIteration(), 1);
}

} // namespace
} // namespace velmor
