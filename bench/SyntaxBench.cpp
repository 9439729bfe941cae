// Syntax colouring of 20,000-line C++ and TypeScript files, beside the reference
// JavaScript engine on the same grammar and file. The reference runs only when
// VELMOR_TEXTMATE_REFERENCE names a node_modules folder holding vscode-textmate and
// vscode-oniguruma (see tests/tools/syntax-reference.mjs); both report time per line.
#include "App/Services/SyntaxTokenizer.h"
#include "Core/TextDecoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using namespace velmor;

constexpr int LineCount = 20000;
// Both engines report the best of this many rounds after a warm-up round.
constexpr int Rounds = 3;

// The golden sample repeated to LineCount lines, written to a temporary file so that
// both engines read the same bytes.
const QString& SampleFile(const QString& sample)
{
    static QTemporaryDir folder;
    static std::map<QString, QString> files;
    auto& path = files[sample];
    if (path.isEmpty()) {
        QFile source(QStringLiteral(VELMOR_SOURCE_DIR "/tests/fixtures/Syntax/samples/") + sample);
        if (!source.open(QIODevice::ReadOnly))
            qFatal("The sample %s is missing.", qPrintable(sample));
        const QList<QByteArray> lines = source.readAll().split('\n');
        QByteArray text;
        for (int i = 0; i < LineCount; ++i)
            text += lines[i % (lines.size() - 1)] + '\n';
        path = folder.filePath(sample);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("Cannot write %s.", qPrintable(path));
    }
    return path;
}

// Seconds per line of the measured (manual) time, printed with an SI prefix ("1.2u" is
// 1.2 microseconds).
benchmark::Counter PerLine(const benchmark::State& state)
{
    return benchmark::Counter(static_cast<double>(state.iterations()) * LineCount,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Velmor(benchmark::State& state, const QString& sample)
{
    QFile file(SampleFile(sample));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read the sample.");
    const TextDocumentPtr document = TextDecoder::Decode(file.readAll());
    SyntaxTokenizer tokenizer(true);
    tokenizer.Tokenize(*document, sample, {}); // loads the grammar and builds its scanners
    for (auto _ : state) {
        // The best of several rounds, as the reference engine measures itself.
        double best = 1e300;
        for (int round = 0; round < Rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(tokenizer.Tokenize(*document, sample, {}));
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(best);
    }
    state.counters["per_line"] = PerLine(state);
}

void Reference(benchmark::State& state, const QString& sample, const QString& scope)
{
    const QString modules = qEnvironmentVariable("VELMOR_TEXTMATE_REFERENCE");
    if (modules.isEmpty()) {
        state.SkipWithError("Set VELMOR_TEXTMATE_REFERENCE to a node_modules folder with vscode-textmate and vscode-oniguruma.");
        return;
    }
    for (auto _ : state) {
        QProcess node;
        node.start(QStringLiteral("node"), {QStringLiteral(VELMOR_SOURCE_DIR "/tests/tools/syntax-reference.mjs"), QStringLiteral("bench"),
                                            modules, QStringLiteral(VELMOR_SOURCE_DIR "/third_party/tm-grammars/selected"),
                                            SampleFile(sample), scope, QString::number(Rounds)});
        if (!node.waitForFinished(600000) || node.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("The reference engine failed: ") + QString::fromUtf8(node.readAllStandardError())));
            return;
        }
        const double nsPerLine = node.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(nsPerLine * LineCount / 1e9);
    }
    state.counters["per_line"] = PerLine(state);
}

BENCHMARK_CAPTURE(Velmor, cpp, QStringLiteral("sample.cpp"))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Reference, cpp, QStringLiteral("sample.cpp"), QStringLiteral("source.cpp"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Velmor, ts, QStringLiteral("sample.ts"))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Reference, ts, QStringLiteral("sample.ts"), QStringLiteral("source.ts"))
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
