// Listing the open pull requests of a busy repository: 10 pages of 100 pull requests, as
// GitHub sends them (each with its author and both branches' repositories, about 9 KB),
// through the real stack against the loopback fake; and the decoding of those pages alone,
// to see what share of the listing it takes.
#include "LoopbackGitHub.h"
#include "Foundation/TimeProvider.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubPullRequestProvider.h"
#include "Providers/GitHub/GitHubUrls.h"
#include "Review/EnterpriseHosts.h"

#include "common/Await.h"
#include "common/QtBenchmarkMain.h"
#include "fakehttp/FakeHttpServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

// Pull requests are built as JSON from the inside out: User goes into Repository, both go into
// PullRequest, and PageBody packs PerPage of them into one body. Bodies keeps the ten results for
// all three benchmarks, so they work on the same bytes. ListActive puts them behind a fake server
// whose Link headers chain the pages, while DecodePages and ParsePages take them straight from
// memory and stop after fewer steps. Target spells the page size out as text, so a change of
// PerPage has to be made there too.
constexpr int Pages = 10;
constexpr int PerPage = 100;

Json User(const std::string& login)
{
    Json user = {{"login", login}, {"id", 583231}, {"node_id", "MDQ6VXNlcjU4MzIzMQ=="}, {"type", "User"}, {"site_admin", false}};
    // The link fields share one pattern, so even html_url points to the API host. They add
    // thirteen strings to each user, and a pull request holds six users.
    for (const char* key : {"avatar_url", "gravatar_id", "url", "html_url", "followers_url", "following_url", "gists_url",
                            "starred_url", "subscriptions_url", "organizations_url", "repos_url", "events_url",
                            "received_events_url"})
        user[key] = "https://api.github.com/users/" + login + "/" + key;
    return user;
}

Json Repository(const std::string& owner, const std::string& name)
{
    // Braces become a JSON object only where each element is a pair that starts with a string;
    // topics, a list of two plain strings, therefore stays an array.
    Json repository = {{"id", 1296269}, {"node_id", "MDEwOlJlcG9zaXRvcnkxMjk2MjY5"}, {"name", name},
                       {"full_name", owner + "/" + name}, {"owner", User(owner)}, {"private", false},
                       {"html_url", "https://github.com/" + owner + "/" + name}, {"description", "A repository of the benchmark"},
                       {"fork", false}, {"created_at", "2011-01-26T19:01:12Z"}, {"updated_at", "2011-01-26T19:14:43Z"},
                       {"pushed_at", "2011-01-26T19:06:43Z"}, {"size", 108}, {"stargazers_count", 80}, {"watchers_count", 80},
                       {"language", "C++"}, {"has_issues", true}, {"forks_count", 9}, {"open_issues_count", 0},
                       {"default_branch", "main"}, {"topics", {"diff", "review"}}};
    // Both branches of a pull request carry a full repository, so these links appear twice in each
    // one.
    for (const char* key : {"url", "forks_url", "keys_url", "collaborators_url", "teams_url", "hooks_url", "issue_events_url",
                            "events_url", "assignees_url", "branches_url", "tags_url", "blobs_url", "git_tags_url", "git_refs_url",
                            "trees_url", "statuses_url", "languages_url", "stargazers_url", "contributors_url",
                            "subscribers_url", "subscription_url", "commits_url", "git_commits_url", "comments_url",
                            "issue_comment_url", "contents_url", "compare_url", "merges_url", "archive_url", "downloads_url",
                            "issues_url", "pulls_url", "milestones_url", "notifications_url", "labels_url", "releases_url"})
        repository[key] = "https://api.github.com/repos/" + owner + "/" + name + "/" + key;
    return repository;
}

Json PullRequest(int number)
{
    const std::string n = std::to_string(number);
    // The varying values derive from number alone, so the text is the same in every run. Number 37
    // gets the user author0 (37 % 37), month 02 (1 + 37 % 9) and day 17 (a 1 followed by 37 % 10),
    // and is no draft since 37 % 5 is 2. Months stay within 01 to 09 and days within 10 to 19, so
    // each date is valid.
    Json pullRequest = {{"url", "https://api.github.com/repos/orbesk/velmor/pulls/" + n},
                        {"id", 1000000 + number},
                        {"node_id", "PR_kwDOAbc" + n},
                        {"html_url", "https://github.com/orbesk/velmor/pull/" + n},
                        {"number", number},
                        {"state", "open"},
                        {"locked", false},
                        {"title", "Keep the reader's buffers between calls (" + n + ")"},
                        {"user", User("author" + std::to_string(number % 37))},
                        {"body", "The reader allocated a buffer per call.\n\nThis keeps one per reader and grows it by doubling."},
                        {"created_at", "2026-0" + std::to_string(1 + number % 9) + "-1" + std::to_string(number % 10) + "T10:00:00Z"},
                        {"updated_at", "2026-10-01T10:00:00Z"},
                        {"closed_at", nullptr},
                        {"merged_at", nullptr},
                        {"merge_commit_sha", "e5bd3914e2e596debea16f433f57875b5b90bcd6"},
                        {"assignees", Json::array()},
                        {"requested_reviewers", Json::array({User("reviewer")})},
                        {"labels", Json::array({{{"id", 208045946}, {"name", "bug"}, {"color", "f29513"}}})},
                        {"draft", number % 5 == 0},
                        {"head", {{"label", "fork:feature/" + n}, {"ref", "feature/" + n},
                                  {"sha", "6dcb09b5b57875f334f61aebed695e2e4193db5e"}, {"user", User("fork")},
                                  {"repo", Repository("fork", "velmor")}}},
                        {"base", {{"label", "orbesk:main"}, {"ref", "main"}, {"sha", "6dcb09b5b57875f334f61aebed695e2e4193db5e"},
                                  {"user", User("orbesk")}, {"repo", Repository("orbesk", "velmor")}}},
                        {"author_association", "CONTRIBUTOR"},
                        {"auto_merge", nullptr}};
    for (const char* key : {"diff_url", "patch_url", "issue_url", "commits_url", "review_comments_url", "review_comment_url",
                            "comments_url", "statuses_url"})
        pullRequest[key] = "https://api.github.com/repos/orbesk/velmor/pulls/" + n + "/" + key;
    return pullRequest;
}

QByteArray PageBody(int page)
{
    Json pullRequests = Json::array();
    // Numbers start at 1 and run on across pages: page 0 holds 1 to 100 and page 9 holds 901 to
    // 1000, so none repeats.
    for (int i = 0; i < PerPage; ++i)
        pullRequests.push_back(PullRequest(page * PerPage + i + 1));
    return QByteArray::fromStdString(pullRequests.dump());
}

// Pages count from 0 here but from 1 in the query: page 0 yields no page parameter, page 1 yields
// page=2. ListActive uses this for an exchange's target and for the Link header that announces it,
// so the two agree.
QByteArray Target(int page)
{
    QByteArray target = "/repos/orbesk/velmor/pulls?state=open&per_page=100";
    if (page > 0)
        target += "&page=" + QByteArray::number(page + 1);
    return target;
}

const std::vector<QByteArray>& Bodies()
{
    // The lambda runs once, on the first call; later calls return the same vector, which lives
    // until the program ends.
    static const std::vector<QByteArray> bodies = [] {
        std::vector<QByteArray> made;
        for (int page = 0; page < Pages; ++page)
            made.push_back(PageBody(page));
        return made;
    }();
    return bodies;
}

void ListActive(benchmark::State& state)
{
    test::FakeHttpServer server(QStringLiteral("api.github.com"));
    for (int page = 0; page < Pages; ++page) {
        test::FakeExchange exchange;
        exchange.Target = Target(page);
        // The loop below lists the same pages again in each iteration, so no exchange is given a
        // number of uses.
        exchange.Times = std::nullopt;
        exchange.Body = Bodies()[static_cast<std::size_t>(page)];
        exchange.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
        // Nine pages name their successor; the last has no Link header, which marks the end of the
        // listing.
        if (page + 1 < Pages)
            exchange.Headers.emplace_back("Link", "<https://api.github.com" + Target(page + 1) + R"(>; rel="next")");
        server.Add(exchange);
    }
    // Locals are destroyed in reverse order, so the provider goes before the objects it was built
    // from, and the server goes last.
    bench::LoopbackGitHub github(server);
    EnterpriseHosts enterpriseHosts;
    GitHubPullRequestProvider provider(github.Factory, github.Chain, TimeProvider::System(), enterpriseHosts);
    const RepositoryRef repository = GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("orbesk"), QStringLiteral("velmor"));

    for (auto _ : state) {
        // The type needs its namespace here, because plain PullRequest finds the builder function
        // above.
        const std::vector<velmor::PullRequest> open = test::Await(provider.ListActiveAsync(repository, {}, {}));
        // A listing that stopped early would look fast, so anything but 10 * 100 = 1000 pull
        // requests is reported as an error.
        if (open.size() != Pages * PerPage)
            state.SkipWithError("the listing is incomplete");
        benchmark::DoNotOptimize(open.data());
    }
    // Only the JSON bodies count, not the headers. The sum is 64 bits wide because it is
    // multiplied by the iterations: at about 9 MB each, 32 bits would overflow after a few
    // hundred.
    std::int64_t bytes = 0;
    for (const QByteArray& body : Bodies())
        bytes += body.size();
    state.SetBytesProcessed(state.iterations() * bytes);
}
// Wall-clock time is used because waiting on a socket does not show up as CPU time.
BENCHMARK(ListActive)->Unit(benchmark::kMillisecond)->UseRealTime();

// The JSON parsing and reading into records of the same ten pages, without the network.
void DecodePages(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t read = 0;
        // Each page adds 100 records, so read ends at 1000. Its parsed JSON is a temporary, gone
        // before the next page is parsed.
        for (const QByteArray& body : Bodies())
            read += GitHubJsonContext::Read<std::vector<GhPullRequest>>(ParseJson(body)).size();
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(DecodePages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The JSON parsing alone.
void ParsePages(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t read = 0;
        // The size of a page's top-level array is again 100. What DecodePages takes beyond this is
        // the cost of filling the records.
        for (const QByteArray& body : Bodies())
            read += ParseJson(body).size();
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(ParsePages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
