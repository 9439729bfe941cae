// The inbox of a busy account: 5 projects whose reviewer and creator searches answer 200
// pull requests each (with reviewers, links and repositories as Azure DevOps sends them,
// the creator search repeating half of the reviewer search's rows), through the real stack
// against the loopback fake: 11 requests, merged and sorted into 1,500 rows.
#include "Auth/CredentialChain.h"
#include "Foundation/TimeProvider.h"
#include "Http/HostRedirect.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpClientOptions.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"

#include "common/Await.h"
#include "common/QtBenchmarkMain.h"
#include "fakehttp/FakeHttpServer.h"
#include "fakes/ScriptedCredentialProvider.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

// Loads a local fake server with generated JSON answers, one for each request target, and then has
// the real provider list the inbox from it over and over. The provider goes on using the cloud
// host name, which the redirect leads to the fake's port. Three things have to agree for a full
// inbox: the user id in the connection answer, the id inside the search targets, and the project
// names given in the account. The row count is checked in every iteration, so a search that goes
// unanswered is reported and not timed as a fast run.
constexpr int Projects = 5;
constexpr int PerSearch = 200;
const std::string Me = "6b100000-27a5-4a5b-9f2c-3f1d2e4c5b6a";

// Yields 50 distinct people. The number stays six digits long, so the first group of the id keeps
// its eight characters. Multiples of 50 give the same id as `Me`, so Identity(1050) is the user as
// well.
Json Identity(int n)
{
    const std::string id = n == 0 ? Me : "6b" + std::to_string(100000 + n % 50) + "-27a5-4a5b-9f2c-3f1d2e4c5b6a";
    return Json{{"displayName", "Reviewer " + std::to_string(n % 50)},
                {"url", "https://spsprodweu5.vssps.visualstudio.com/A1b2c3/_apis/Identities/" + id},
                {"_links", {{"avatar", {{"href", "https://dev.azure.com/org/_apis/GraphProfile/MemberAvatars/aad." + id}}}}},
                {"id", id},
                {"uniqueName", "reviewer" + std::to_string(n % 50) + "@example.com"},
                {"imageUrl", "https://dev.azure.com/org/_api/_common/identityImage?id=" + id}};
}

// All varying fields derive from the id, so the same id gives the same row in both searches of a
// project. Months run from 1 to 9 and days from 10 to 19, so the date is valid for any id: 1000
// gives month 02, day 10. Only 90 different dates arise, so many rows share a creation time. Every
// seventh id is a draft.
Json PullRequest(int project, int id)
{
    const std::string projectName = "Project " + std::to_string(project);
    Json reviewers = Json::array();
    // The user is the first reviewer of every pull request; the other three follow from the id,
    // and only the second is required.
    for (int r = 0; r < 4; ++r) {
        Json reviewer = Identity(r == 0 ? 0 : id + r);
        reviewer["vote"] = (id + r) % 3 == 0 ? 10 : 0;
        reviewer["isRequired"] = r == 1;
        reviewers.push_back(std::move(reviewer));
    }
    return Json{{"repository", {{"id", "3411ebc1-d5aa-464f-9615-0b527bc66719"},
                                {"name", "repo" + std::to_string(id % 3)},
                                {"url", "https://dev.azure.com/org/_apis/git/repositories/3411ebc1"},
                                {"project", {{"id", "a7573007-bbb3-4341-b726-0c4148a07853"}, {"name", projectName}, {"state", "wellFormed"}}}}},
                {"pullRequestId", id},
                {"codeReviewId", id},
                {"status", "active"},
                {"createdBy", Identity(id)},
                {"creationDate", "2026-0" + std::to_string(1 + id % 9) + "-1" + std::to_string(id % 10) + "T10:15:30.513Z"},
                {"title", "Keep the reader's buffers between calls (" + std::to_string(id) + ")"},
                {"description", "The reader allocated a buffer per call; this keeps one per reader."},
                {"sourceRefName", "refs/heads/feature/" + std::to_string(id)},
                {"targetRefName", "refs/heads/main"},
                {"mergeStatus", "succeeded"},
                {"isDraft", id % 7 == 0},
                {"mergeId", "f5fc8381-3fb2-49fe-8a0d-27dcc2d6ef82"},
                {"lastMergeSourceCommit", {{"commitId", "b60280bc6e62e2f880f1b63c1e24987664d3bda3"}}},
                {"reviewers", std::move(reviewers)},
                {"url", "https://dev.azure.com/org/_apis/git/repositories/3411ebc1/pullRequests/" + std::to_string(id)},
                {"supportsIterations", true}};
}

// Ids are spaced by 1,000 per project so that projects never share one. Project 2 answers 2000 to
// 2199 for the reviewer and 2100 to 2299 for the creator, which makes 300 distinct pull requests.
QByteArray SearchBody(int project, bool creator)
{
    // The creator search repeats the second half of the reviewer search's pull requests.
    const int first = project * 1000 + (creator ? PerSearch / 2 : 0);
    Json rows = Json::array();
    for (int i = 0; i < PerSearch; ++i)
        rows.push_back(PullRequest(project, first + i));
    return QByteArray::fromStdString(Json{{"value", std::move(rows)}, {"count", PerSearch}}.dump());
}

// Spells the target in its encoded form, so "Project 1" becomes Project%201. The literal $top=200
// equals PerSearch and has to be changed along with it.
QByteArray SearchTarget(int project, const char* criterion)
{
    return "/org/Project%20" + QByteArray::number(project) + "/_apis/git/pullrequests?searchCriteria." + criterion +
           "=" + QByteArray::fromStdString(Me) + "&searchCriteria.status=active&$top=200&api-version=7.1";
}

void Add(test::FakeHttpServer& server, const QByteArray& target, const QByteArray& body)
{
    test::FakeExchange exchange;
    exchange.Target = target;
    // Each iteration asks for the same targets again, so the answer is not given a fixed number of
    // uses.
    exchange.Times = std::nullopt;
    exchange.Body = body;
    exchange.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    server.Add(exchange);
}

void ListMine(benchmark::State& state)
{
    test::FakeHttpServer server(AzureDevOpsHosts::Cloud);
    // The id answered here is the one the search targets below carry.
    Add(server, "/org/_apis/connectionData", QByteArray::fromStdString(Json{{"authenticatedUser", {{"id", Me}}}}.dump()));
    std::int64_t bytes = 0;
    QStringList projects;
    for (int project = 0; project < Projects; ++project) {
        projects.append(QStringLiteral("Project %1").arg(project));
        for (const bool creator : {false, true}) {
            const QByteArray body = SearchBody(project, creator);
            // Counts the search bodies only; the small connection answer is left out of the
            // throughput.
            bytes += body.size();
            Add(server, SearchTarget(project, creator ? "creatorId" : "reviewerId"), body);
        }
    }
    HostRedirect redirect;
    redirect.AddHost(AzureDevOpsHosts::Cloud, server.Port());
    HttpClientFactory factory(TimeProvider::System(), redirect);
    factory.AddClient(AzureDevOpsPullRequestProvider::HttpClientName, HttpClientOptions::HostingService());
    auto tokens = std::make_shared<test::ScriptedCredentialProvider>();
    tokens->AddToken(tokens->Token(QStringLiteral("t1")));
    CredentialChain chain({tokens}, TimeProvider::System());
    AzureDevOpsPullRequestProvider provider(factory, chain);
    const ProviderAccount account{QStringLiteral("azure-devops"), QStringLiteral("dev.azure.com"), QStringLiteral("org"), projects};

    for (auto _ : state) {
        const std::vector<PullRequestSummary> rows = test::Await(provider.ListMineAsync(account, {}, {}));
        // 5 × 200 × 3 / 2 = 1,500: of the 400 rows per project, 100 are repeats that merging has
        // to drop. The multiplication comes first, so the integer division loses nothing.
        if (rows.size() != static_cast<std::size_t>(Projects * PerSearch * 3 / 2))
            state.SkipWithError("the inbox is incomplete");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["body_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
// Real time is used because waiting for the loopback answers would not show in this thread's CPU
// time.
BENCHMARK(ListMine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
