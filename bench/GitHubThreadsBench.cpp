// Reading the threads of a very busy pull request: 10 pages of 100 review threads with 100
// comments each (100,000 comments, shaped as GitHub's GraphQL answers them), through the
// real stack against the loopback fake; and the decoding and mapping of those pages alone,
// to see their share. The process's peak resident size is reported beside the time (run
// one benchmark per process to read it for that benchmark alone).
#include "LoopbackGitHub.h"
#include "Foundation/TimeProvider.h"
#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"
#include "Providers/GitHub/GitHubClient.h"
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubPullRequestProvider.h"
#include "Providers/GitHub/GitHubUrls.h"
#include "Review/EnterpriseHosts.h"

#include "common/Await.h"
#include "common/QtBenchmarkMain.h"
#include "fakehttp/FakeHttpServer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace velmor;

// Comment is nested in Thread and Thread in PageBody, which wraps a page in a GraphQL answer with
// a cursor to the next. Bodies keeps the pages for all three benchmarks. GetThreads serves them
// through the fake server, where a request's body decides which page it gets; DecodeAndMapThreads
// and ParsePages read them from memory. Each benchmark ends with ReportPeak, after its loop, so
// that the peak covers the work measured.
constexpr int Pages = 10;
constexpr int ThreadsPerPage = 100;
constexpr int CommentsPerThread = 100;
// The pull request's head and the original commit of every comment are this same id, and
// DecodeAndMapThreads passes it to the mapper as well.
const char* const Head = "6dcb09b5b57875f334f61aebed695e2e4193db5e";

Json Comment(int thread, int n)
{
    // Ids are unique because n stays below CommentsPerThread: thread 3, comment 42 gets
    // 1,000,000,342. Its day is 07 (1 + 42 % 9) and its minute 12. Days wrap after nine comments,
    // so the comments of a thread are not in date order. The double braces round login make an
    // object; single ones would make an array of two strings.
    return {{"databaseId", 1'000'000'000LL + thread * CommentsPerThread + n},
            {"body", "This allocates on every call; could the reader keep its buffer between calls? (" + std::to_string(n) + ")"},
            {"createdAt", "2026-03-0" + std::to_string(1 + n % 9) + "T10:1" + std::to_string(n % 10) + ":00Z"},
            {"author", {{"login", "reviewer" + std::to_string(n % 17)}}},
            {"originalCommit", {{"oid", Head}}}};
}

Json Thread(int thread)
{
    Json comments = Json::array();
    for (int n = 0; n < CommentsPerThread; ++n)
        comments.push_back(Comment(thread, n));
    const int line = 10 + thread % 400;
    return {{"id", "PRRT_kwDOAbc" + std::to_string(thread)},
            {"isResolved", thread % 3 == 0},
            {"isOutdated", thread % 7 == 0},
            {"subjectType", "LINE"},
            {"path", "src/module" + std::to_string(thread % 20) + "/Reader.cpp"},
            {"diffSide", thread % 4 == 0 ? "LEFT" : "RIGHT"},
            {"startDiffSide", nullptr},
            {"line", line},
            {"startLine", thread % 2 == 0 ? Json(line - 2) : Json(nullptr)},
            {"originalLine", line},
            {"originalStartLine", nullptr},
            {"comments", {{"nodes", std::move(comments)}}}};
}

QByteArray PageBody(int page)
{
    Json threads = Json::array();
    for (int i = 0; i < ThreadsPerPage; ++i)
        threads.push_back(Thread(page * ThreadsPerPage + i));
    // True for pages 0 to 8. The last page still carries a cursor, but hasNextPage is false and
    // ends the paging.
    const bool more = page + 1 < Pages;
    const Json pullRequest = {{"createdAt", "2026-03-01T09:00:00Z"},
                              {"headRefOid", Head},
                              {"baseRefOid", "base"},
                              {"author", {{"login", "author"}}},
                              {"reviewThreads", {{"pageInfo", {{"hasNextPage", more}, {"endCursor", "cursor" + std::to_string(page)}}},
                                                 {"nodes", std::move(threads)}}}};
    return QByteArray::fromStdString(Json{{"data", {{"repository", {{"pullRequest", pullRequest}}}}}}.dump());
}

const std::vector<QByteArray>& Bodies()
{
    // Built once and kept until the program ends, so these bodies are part of the peak that
    // ReportPeak shows.
    static const std::vector<QByteArray> bodies = [] {
        std::vector<QByteArray> made;
        for (int page = 0; page < Pages; ++page)
            made.push_back(PageBody(page));
        return made;
    }();
    return bodies;
}

std::int64_t TotalBytes()
{
    std::int64_t bytes = 0;
    for (const QByteArray& body : Bodies())
        bytes += body.size();
    return bytes;
}

// The peak is a high-water mark of the process and never falls. Linux gives ru_maxrss in KiB, so
// one division by 1024 is enough (524,288 becomes 512), while the bodies are counted in bytes and
// need two.
void ReportPeak(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["body_MB"] = static_cast<double>(TotalBytes()) / (1024.0 * 1024.0);
}

// GraphQL requests all go to one path by POST, so only a fragment of the request's body can tell
// the exchanges apart.
test::FakeExchange GraphQl(QByteArray body, QByteArray fragment)
{
    test::FakeExchange exchange;
    exchange.Method = "POST";
    exchange.Target = "/graphql";
    exchange.BodyContains = {std::move(fragment)};
    exchange.Times = std::nullopt;
    exchange.Body = std::move(body);
    exchange.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    return exchange;
}

// GetThreadsAsync of the latest iteration compared with the target branch: the ten pages
// of threads and an empty page of conversation comments (the iterations are cached after
// the first round).
void GetThreads(benchmark::State& state)
{
    test::FakeHttpServer server(QStringLiteral("api.github.com"));
    // The timeline has no events, just the creation time and the head commit.
    const Json timeline = {{"data", {{"repository", {{"pullRequest", {{"createdAt", "2026-03-01T09:00:00Z"}, {"headRefOid", Head},
                                                                      {"timelineItems", {{"nodes", Json::array()}}}}}}}}}};
    server.Add(GraphQl(QByteArray::fromStdString(timeline.dump()), " PullRequestTimeline("));
    for (int page = 0; page < Pages; ++page) {
        // Page 0 is matched by a null cursor, page 1 by "cursor0", the endCursor that PageBody
        // wrote into page 0. The fragment ends in a brace, so it fits only where the cursor is the
        // last member and is written without spaces.
        const QByteArray after = page == 0 ? QByteArray("null") : "\"cursor" + QByteArray::number(page - 1) + "\"";
        server.Add(GraphQl(Bodies()[static_cast<std::size_t>(page)], "\"after\":" + after + "}"));
    }
    test::FakeExchange conversation;
    // The 7 has to match the number in pullRequest below. There is no Link header, so this empty
    // page is the only one.
    conversation.Target = "/repos/orbesk/velmor/issues/7/comments?per_page=100";
    conversation.Times = std::nullopt;
    conversation.Body = "[]";
    conversation.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    server.Add(conversation);

    bench::LoopbackGitHub github(server);
    EnterpriseHosts enterpriseHosts;
    GitHubPullRequestProvider provider(github.Factory, github.Chain, TimeProvider::System(), enterpriseHosts);
    const PullRequestRef pullRequest{
        GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("orbesk"), QStringLiteral("velmor")), 7};

    for (auto _ : state) {
        const std::vector<ReviewThread> threads = test::Await(provider.GetThreadsAsync(pullRequest, 1, std::nullopt, {}, {}));
        if (threads.size() != Pages * ThreadsPerPage)
            state.SkipWithError("the threads are incomplete");
        benchmark::DoNotOptimize(threads.data());
    }
    // Only the thread pages are counted, not the timeline or the conversation, which keeps the
    // rate comparable with DecodeAndMapThreads.
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    ReportPeak(state);
}
BENCHMARK(GetThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// What GetThreadsAsync does with the pages' bodies: parse, read the records, map them.
void DecodeAndMapThreads(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<ReviewThread> threads;
        for (const QByteArray& body : Bodies()) {
            // The records live in a named local because the loop below refers into them. They are
            // freed before the next page, while the mapped threads pile up until the iteration
            // ends. No level on the way to Nodes is tested, as PageBody writes them all.
            const GqlResponse<GqlPullRequestData> page =
                GitHubGraphQlJsonContext::Read<GqlResponse<GqlPullRequestData>>(ParseJson(body));
            for (const GqlReviewThread& thread : page.Data->Repository->PullRequest->ReviewThreads->Nodes) {
                // The mapper may return nothing for a thread; the count below demands that it
                // keeps all 1000.
                if (std::optional<ReviewThread> shown = GitHubMapper::ToThread(thread, QString::fromLatin1(Head), true, true))
                    threads.push_back(std::move(*shown));
            }
        }
        if (threads.size() != Pages * ThreadsPerPage)
            state.SkipWithError("the threads are incomplete");
        benchmark::DoNotOptimize(threads.data());
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    ReportPeak(state);
}
BENCHMARK(DecodeAndMapThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The JSON parsing alone.
void ParsePages(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t read = 0;
        // Each body is an object with the single key data, so read ends at 10. One parsed page is
        // held at a time.
        for (const QByteArray& body : Bodies())
            read += ParseJson(body).size();
        benchmark::DoNotOptimize(read);
    }
    ReportPeak(state);
}
BENCHMARK(ParsePages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The BENCHMARK lines register their functions before main starts, so only the run itself is left
// to do.
int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
