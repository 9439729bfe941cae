// Decoding and splitting a 50 MB UTF-8 source file.
#include "Core/TextDecoder.h"
#include "Core/TextEncoder.h"

#include <benchmark/benchmark.h>

namespace {

// Times decoding a generated source text into lines and encoding those lines back into bytes. The
// text repeats six lines, one with multi-byte characters, until the target size is reached. Both
// benchmarks make their input before the loop and report throughput in source bytes.
QByteArray MakeSource(qsizetype targetBytes)
{
    const QByteArray lines[] = {
        "    for (int index = 0; index < count; ++index) {\n",
        "        total += values[index] * weight; // accumulate\n",
        "    }\n",
        "    const QString label = QStringLiteral(\"r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC\");\n",
        "\n",
        "static int Compute(const std::vector<int>& values, int weight)\n",
    };
    QByteArray bytes;
    // The last line may run past the target; the extra 128 bytes exceed the longest line, so the
    // buffer need not grow.
    bytes.reserve(targetBytes + 128);
    // As 7 leaves 1 when divided by 6, the lines come in order: i = 1 picks 1, i = 6 picks 0.
    for (size_t i = 0; bytes.size() < targetBytes; ++i)
        bytes += lines[(i * 7) % std::size(lines)];
    return bytes;
}

void DecodeAndSplit(benchmark::State& state)
{
    const QByteArray bytes = MakeSource(50 * 1024 * 1024);
    for (auto _ : state) {
        auto document = velmor::TextDecoder::Decode(bytes);
        benchmark::DoNotOptimize(document->Lines().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(DecodeAndSplit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void EncodeBack(benchmark::State& state)
{
    const QByteArray bytes = MakeSource(50 * 1024 * 1024);
    const auto document = velmor::TextDecoder::Decode(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(velmor::TextEncoder::Encode(document->Lines(), document).size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(EncodeBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
