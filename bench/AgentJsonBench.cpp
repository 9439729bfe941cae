// Writing and reading a review-context document that carries 50 MB (UTF-8) of mixed-script
// line text: code with the escaped marks, Latin with accents, Cyrillic, Greek, CJK and
// emoji, so that most characters take the escaped path of the writer.
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/ReviewContextTexts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

// Cycles through these samples to build one large document in memory, then times turning it into
// JSON and reading that JSON back. The builder counts the UTF-8 bytes of line text as it goes.
// Both benchmarks take that count, not the JSON size, as the base of their throughput, so the
// writing and reading rates can be compared directly. The size of the JSON appears only as a
// counter of its own.
const QString Samples[] = {
    QStringLiteral("    if (size > buffer.size() && !done) return a + b; // `x` isn't \"y\""),
    QStringLiteral("  Größere Äpfel für die Brücke: café, naïve, señor, œuvre"),
    QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю"),
    QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"),
    QStringLiteral("漢字とかなの混じった文章、中文的句子和한국어 문장"),
    QStringLiteral("emoji \U0001F600\U0001F680\U0001F9EA in a comment \u2014 done"),
};

constexpr qsizetype TargetTextBytes = 50'000'000;

ReviewContextDocument MixedScriptDocument(qsizetype& textBytes)
{
    ReviewContextDocument document{ReviewContextTexts::SchemaId(), std::nullopt, std::nullopt,
                                   ContextLocal{QStringLiteral("/work/clone"), QStringLiteral("main"), QStringLiteral("9f0e"),
                                                QStringLiteral("unstaged"), QStringLiteral("e3b0c44298fc1c14")},
                                   {}, {}, {}, ReviewContextTexts::LocalInstructions()};
    textBytes = 0;
    int line = 0;
    // The target is a floor: it is checked only between files, so the text can pass it by up to
    // one whole file of 20 × 30 = 600 lines.
    while (textBytes < TargetTextBytes) {
        ContextFile file{QStringLiteral("src/module%1/file.cpp").arg(document.Files.size()), std::nullopt, QStringLiteral("modified"),
                         std::nullopt, {}};
        for (int h = 0; h < 20; ++h) {
            ContextHunk hunk{line + 1, 30, line + 1, 30, {}};
            for (int l = 0; l < 30; ++l, ++line) {
                // `line` runs on across hunks and files, and a hunk's 30 lines are a multiple of
                // both 6 and 3. So samples 0 and 3 fall on context lines, 1 and 4 on removed ones,
                // 2 and 5 on added ones.
                const QString& text = Samples[line % std::size(Samples)];
                // QString::size() would count UTF-16 units: 漢 is one unit there but three bytes
                // here.
                textBytes += text.toUtf8().size();
                switch (l % 3) {
                case 0: hunk.Lines.push_back({QStringLiteral(" "), line + 1, line + 1, text}); break;
                case 1: hunk.Lines.push_back({QStringLiteral("-"), line + 1, std::nullopt, text}); break;
                default: hunk.Lines.push_back({QStringLiteral("+"), std::nullopt, line + 1, text}); break;
                }
            }
            file.Hunks.push_back(std::move(hunk));
        }
        document.Files.push_back(std::move(file));
    }
    return document;
}

void WriteMixedScriptReviewContext(benchmark::State& state)
{
    qsizetype textBytes = 0;
    const ReviewContextDocument document = MixedScriptDocument(textBytes);
    qsizetype jsonBytes = 0;
    for (auto _ : state) {
        const QByteArray json = AgentJsonContext::Shared().SerializeToUtf8(document);
        jsonBytes = json.size();
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetBytesProcessed(state.iterations() * textBytes);
    state.counters["jsonMB"] = static_cast<double>(jsonBytes) / 1e6;
}
BENCHMARK(WriteMixedScriptReviewContext)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadMixedScriptReviewContext(benchmark::State& state)
{
    qsizetype textBytes = 0;
    // The document is a temporary that dies with this statement, so only its JSON stays in memory
    // while reading is timed.
    const QByteArray json = AgentJsonContext::Shared().SerializeToUtf8(MixedScriptDocument(textBytes));
    for (auto _ : state) {
        const std::optional<ReviewContextDocument> read = AgentJsonContext::Shared().ParseUtf8<ReviewContextDocument>(json);
        benchmark::DoNotOptimize(read->Files.size());
    }
    state.SetBytesProcessed(state.iterations() * textBytes);
    state.counters["jsonMB"] = static_cast<double>(json.size()) / 1e6;
}
BENCHMARK(ReadMixedScriptReviewContext)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
