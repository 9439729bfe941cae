// Reading hostile shapes of a hosting service's answer: about 1 MB holding one object of
// 100,000 members, and about 1 MB nested as deep as it goes. Each is read through the real
// stack (the GitHub client's GET against the loopback fake, parsed and bound to a pull
// request record) and parsed alone; and, for comparison, the JSON library's own builder on
// a 20,000-member object (its member search makes it quadratic).
#include "LoopbackGitHub.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"

#include "common/Await.h"
#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

const QByteArray PullRequestMembers = R"("number": 7, "title": "t", "state": "open", "html_url": "https://github.com/o/r/pull/7")";

// {"m0": 0, …, "m99999": 0, "number": 7, …}: the record's own members come last.
QByteArray WideAnswer(int members)
{
    QByteArray body = "{";
    for (int i = 0; i < members; ++i)
        body += "\"m" + QByteArray::number(i) + "\":0,";
    return body + PullRequestMembers + "}";
}

// {"number": 7, …, "deep": [[[…]]]} of about 1 MB.
QByteArray DeepAnswer()
{
    constexpr int Depth = 500'000;
    return "{" + PullRequestMembers + ", \"deep\": " + QByteArray(Depth, '[') + QByteArray(Depth, ']') + "}";
}

const QByteArray& Wide()
{
    static const QByteArray body = WideAnswer(100'000);
    return body;
}

const QByteArray& Deep()
{
    static const QByteArray body = DeepAnswer();
    return body;
}

void ReadThroughTheClient(benchmark::State& state, const QByteArray& body)
{
    test::FakeHttpServer server(QStringLiteral("api.github.com"));
    test::FakeExchange exchange;
    exchange.Target = "/repos/o/r/pulls/7";
    exchange.Times = std::nullopt;
    exchange.Body = body;
    exchange.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    server.Add(exchange);

    bench::LoopbackGitHub github(server);
    const GitHubClient client(github.Factory.CreateClient(GitHubClient::HttpClientName), github.Chain, TimeProvider::System(),
                              QStringLiteral("github.com"));

    for (auto _ : state) {
        const GhPullRequest read =
            test::Await(client.GetAsync<GhPullRequest>(QStringLiteral("repos/o/r/pulls/7"), &GitHubJsonContext::Read<GhPullRequest>, {}, {}));
        if (read.Number != 7)
            state.SkipWithError("the record was not read");
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

void WideAnswerThroughTheClient(benchmark::State& state)
{
    ReadThroughTheClient(state, Wide());
}
BENCHMARK(WideAnswerThroughTheClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void DeepAnswerThroughTheClient(benchmark::State& state)
{
    ReadThroughTheClient(state, Deep());
}
BENCHMARK(DeepAnswerThroughTheClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void ParseWideAnswer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseJson(Wide()).size());
    state.SetBytesProcessed(state.iterations() * Wide().size());
}
BENCHMARK(ParseWideAnswer)->Unit(benchmark::kMillisecond);

void ParseDeepAnswer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseJson(Deep()).size());
    state.SetBytesProcessed(state.iterations() * Deep().size());
}
BENCHMARK(ParseDeepAnswer)->Unit(benchmark::kMillisecond);

// The library's own builder, which searches an object's members before adding each one.
void LibraryBuilderOn20000Members(benchmark::State& state)
{
    static const QByteArray body = WideAnswer(20'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(body.cbegin(), body.cend()).size());
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(LibraryBuilderOn20000Members)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
