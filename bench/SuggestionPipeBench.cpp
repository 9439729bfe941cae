// A delivery of nearly 16 MiB of agent JSON (the most a window reads in one frame) sent
// through a window's endpoint and answered: connect, write, read and parse on the window's
// side (on the thread pool), the handler, and the reply back.
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Agents/SuggestionPipe.h"

#include "common/Await.h"
#include "common/QtBenchmarkMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmor {
namespace {

// Builds a delivery just within the payload limit and sends it repeatedly from a pipe client to an
// endpoint in the same process. The builder returns the delivery and, through its parameter, the
// size of its JSON, from which the throughput is worked out. The endpoint's handler notes how many
// suggestions arrived, and every round is checked against the number sent. The endpoint must be
// started before the first send and disposed of after the last.
SuggestionDelivery LargestDelivery(qsizetype& jsonBytes)
{
    StoredSuggestion suggestion;
    suggestion.Suggestion = ReviewSuggestion{QString(), ThreadAnchor{QStringLiteral("src/module/file.cpp"), ThreadSide::Right, 10, 12},
                                             SuggestionCategory::Suggestion, QString(1'000, u'b'), QStringLiteral("Why it matters."),
                                             QStringLiteral("return a + b;")};
    suggestion.SourceId = QStringLiteral("claude-code");
    suggestion.SourceName = QStringLiteral("Claude");
    suggestion.Iteration = 3;
    suggestion.ReceivedAt = TimePoint::FromUnixSeconds(1'767'225'600);
    SuggestionDelivery delivery{QStringLiteral("github|https://github.com/o/r|7"), QStringLiteral("claude-code"), QStringLiteral("Claude"), {}};
    // Only an estimate: it counts the enclosing delivery with every suggestion and leaves out the
    // id, which is still empty here.
    const qsizetype each = AgentJsonContext::Shared().SerializeToUtf8(SuggestionDelivery{{}, {}, {}, {suggestion}}).size();
    const auto count = static_cast<int>(SuggestionPipe::MaxPayloadBytes / each);
    for (int i = 0; i < count; ++i) {
        suggestion.Suggestion.Id = QString::number(i);
        delivery.Suggestions.push_back(suggestion);
    }
    // Measures the real delivery and drops suggestions until it fits. The condition assigns the
    // size again after each removal, so jsonBytes matches what is returned.
    while ((jsonBytes = AgentJsonContext::Shared().SerializeToUtf8(delivery).size()) > SuggestionPipe::MaxPayloadBytes)
        delivery.Suggestions.pop_back();
    return delivery;
}

void LargestDeliveryThroughTheEndpoint(benchmark::State& state)
{
    QTemporaryDir data;
    qsizetype jsonBytes = 0;
    const SuggestionDelivery delivery = LargestDelivery(jsonBytes);
    // The client below must be given the same pipe folder, derived from the same data path.
    SuggestionEndpoint endpoint(InstanceRegistry(InstanceRegistry::FolderIn(data.path())), SuggestionPipe::FolderIn(data.path()));
    std::size_t received = 0;
    endpoint.Start(nullptr, [&received](const SuggestionDelivery& given) {
        received = given.Suggestions.size();
        return SuggestionDeliveryReply{true, {}};
    });
    const SuggestionPipe pipe(SuggestionPipe::FolderIn(data.path()));
    for (auto _ : state) {
        const std::optional<SuggestionDeliveryReply> reply = test::Await(pipe.SendAsync(endpoint.PipeName(), delivery, {}));
        // A missing reply, a refusal or a wrong count ends the process, so a failed round never
        // yields a timing.
        if (!reply || !reply->Accepted || received != delivery.Suggestions.size())
            std::abort();
    }
    // The handler writes to received by reference, and received is destroyed before endpoint, so
    // the endpoint is shut down while both still exist.
    test::Await(endpoint.DisposeAsync());
    state.SetBytesProcessed(state.iterations() * jsonBytes);
    state.counters["json_bytes"] = static_cast<double>(jsonBytes);
}
BENCHMARK(LargestDeliveryThroughTheEndpoint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velmor

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
