// Reading the threads of a busy pull request: 5,000 threads of 20 comments each, shaped as
// Azure DevOps sends them (authors with their links and images, thread properties, a
// position on the right side), decoded and mapped to review threads; and the JSON parsing
// alone, to see its share. The process's peak resident size is reported beside the time.
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace velmor;

// Generates one large JSON answer, keeps it as bytes, and lets two benchmarks work on those same
// bytes. One runs the whole way from parsing through typed records to review threads, the other
// stops after parsing, so the difference between their times is the cost of decoding and mapping.
// The generators nest: a thread builds its comments, and a comment its author. Both benchmarks end
// by reporting the process's memory peak and the body's size.
constexpr int Threads = 5000;
constexpr int CommentsPerThread = 20;

// Gives 50 distinct people. A comment passes thread + index, so the 20 comments of one thread come
// from 20 different authors.
Json Author(int n)
{
    const std::string id = "6b" + std::to_string(100000 + n % 50) + "-27a5-4a5b-9f2c-3f1d2e4c5b6a";
    return Json{{"displayName", "Reviewer " + std::to_string(n % 50)},
                {"url", "https://spsprodweu5.vssps.visualstudio.com/A1b2c3/_apis/Identities/" + id},
                {"_links", {{"avatar", {{"href", "https://dev.azure.com/org/_apis/GraphProfile/MemberAvatars/aad." + id}}}}},
                {"id", id},
                {"uniqueName", "reviewer" + std::to_string(n % 50) + "@example.com"},
                {"imageUrl", "https://dev.azure.com/org/_api/_common/identityImage?id=" + id},
                {"descriptor", "aad.NmIxMDAwMDAtMjdhNS00YTViLTlmMmMtM2YxZDJlNGM1YjZh"}};
}

// Ids count from 1 while the parent is the plain index, so the first comment has parent 0 and each
// later one answers the comment before it. The publishing day and second depend on index % 10, so
// comment 10 has the same time as comment 0. Every tenth thread opens with a system comment, 500
// in all.
Json Comment(int thread, int index)
{
    return Json{{"id", index + 1},
                {"parentCommentId", index},
                {"author", Author(thread + index)},
                {"content", "This allocates on every call; could the buffer live in the reader? (" + std::to_string(index) + ")"},
                {"publishedDate", "2026-11-2" + std::to_string(index % 10) + "T10:15:3" + std::to_string(index % 10) + ".513Z"},
                {"lastUpdatedDate", "2026-11-29T10:15:30.513Z"},
                {"lastContentUpdatedDate", "2026-11-29T10:15:30.513Z"},
                {"commentType", index == 0 && thread % 10 == 0 ? "system" : "text"},
                {"usersLiked", Json::array()},
                {"_links", {{"self", {{"href", "https://dev.azure.com/org/_apis/git/repositories/r/pullRequests/1/threads/1/comments/1"}}},
                            {"repository", {{"href", "https://dev.azure.com/org/_apis/git/repositories/r"}}}}}};
}

Json Thread(int n)
{
    Json comments = Json::array();
    for (int i = 0; i < CommentsPerThread; ++i)
        comments.push_back(Comment(n, i));
    return Json{{"pullRequestThreadContext",
                 {{"iterationContext", {{"firstComparingIteration", 1}, {"secondComparingIteration", 3}}},
                  {"changeTrackingId", n}}},
                {"id", n + 1},
                {"publishedDate", "2026-11-20T10:15:30.513Z"},
                {"lastUpdatedDate", "2026-11-29T10:15:30.513Z"},
                {"comments", std::move(comments)},
                {"threadContext",
                 {{"filePath", "/src/Module" + std::to_string(n % 200) + "/Reader.cpp"},
                  {"rightFileStart", {{"line", 10 + n % 300}, {"offset", 1}}},
                  {"rightFileEnd", {{"line", 13 + n % 300}, {"offset", 1}}}}},
                {"properties", {{"CodeReviewThreadType", {{"$type", "System.String"}, {"$value", "VoteUpdate"}}}}},
                {"identities", nullptr},
                {"isDeleted", n % 97 == 0},
                {"status", n % 3 == 0 ? "fixed" : "active"},
                {"_links", {{"self", {{"href", "https://dev.azure.com/org/_apis/git/repositories/r/pullRequests/1/threads/1"}}}}}};
}

// The tree of Json values is freed when the lambda returns; only its text is kept, for the rest of
// the process.
const QByteArray& Body()
{
    static const QByteArray body = [] {
        Json threads = Json::array();
        for (int n = 0; n < Threads; ++n)
            threads.push_back(Thread(n));
        return QByteArray::fromStdString(Json{{"value", std::move(threads)}, {"count", Threads}}.dump());
    }();
    return body;
}

void ReportPeak(benchmark::State& state)
{
    // ru_maxrss is a high-water mark that never falls. It includes the memory used to generate the
    // body, and a benchmark that runs later cannot report less than an earlier one.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["body_MB"] = static_cast<double>(Body().size()) / (1024.0 * 1024.0);
}

// What GetThreadsAsync does with the answer's body: parse, read the records, map them.
void DecodeAndMapThreads(benchmark::State& state)
{
    for (auto _ : state) {
        // The parsed Json is a temporary that ends with this statement; from here on only the
        // records are used.
        const AdoList<AdoThread> list = AzureDevOpsJsonContext::Read<AdoList<AdoThread>>(AzureDevOpsJsonContext::Parse(Body()));
        std::vector<ReviewThread> threads;
        // An upper bound, since mapping can drop threads but adds none; the vector never grows
        // inside the loop.
        threads.reserve(list.Items().size());
        for (const AdoThread& thread : list.Items()) {
            // ToThread returns an empty optional for a thread that is not to be shown, and such a
            // thread is skipped.
            if (std::optional<ReviewThread> shown = AzureDevOpsMapper::ToThread(thread))
                threads.push_back(std::move(*shown));
        }
        // Without this check, a mapping that dropped everything would look like a very fast one.
        if (threads.empty())
            state.SkipWithError("no threads were read");
        benchmark::DoNotOptimize(threads.data());
    }
    state.SetBytesProcessed(state.iterations() * Body().size());
    ReportPeak(state);
}
BENCHMARK(DecodeAndMapThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The depth check and the JSON parsing alone.
void ParseThreads(benchmark::State& state)
{
    for (auto _ : state) {
        // The tree is destroyed at the end of each pass, so freeing it is part of the measured
        // time.
        const Json json = AzureDevOpsJsonContext::Parse(Body());
        benchmark::DoNotOptimize(json.size());
    }
    ReportPeak(state);
}
BENCHMARK(ParseThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
