// The line diff on large files: in process, as whole processes beside git, and on
// pathological inputs that the Myers cost limit must keep bounded.
#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"

#include "WholeProcess.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace velmor;

// A C-like source file of about `lineCount` lines: functions of ten lines with braces,
// blank lines and comments repeated throughout, as real sources have.
QByteArray MakeSource(int lineCount, std::mt19937& random)
{
    QByteArray bytes;
    std::uniform_int_distribution<int> number(0, 99999);
    // Each pass writes ten lines and the count is rounded up: 100,000 lines take 10,000 functions,
    // while 25 would give three functions and 30 lines.
    for (int function = 0; function * 10 < lineCount; ++function) {
        // The number makes the lines that carry it unique to their function. The braces and the
        // blank line are the same in every function, so four lines in ten occur throughout the
        // file.
        const QByteArray id = QByteArray::number(function);
        bytes += "// Computes the value of step " + id + " from its inputs.\n";
        bytes += "static int Function" + id + "(int first, int second)\n";
        bytes += "{\n";
        bytes += "    int value" + id + " = first * " + QByteArray::number(number(random)) + " + second;\n";
        bytes += "    if (value" + id + " > " + QByteArray::number(number(random)) + ") {\n";
        bytes += "        value" + id + " -= Adjust(first, " + QByteArray::number(number(random)) + ");\n";
        bytes += "    }\n";
        bytes += "    return value" + id + ";\n";
        bytes += "}\n";
        bytes += "\n";
    }
    return bytes;
}

// The same source with about 1% of its lines changed in scattered places: most edited
// within the line, some inserted, some deleted.
QByteArray ChangeOnePercent(const QByteArray& source, std::mt19937& random)
{
    // The source ends with a newline, so the split leaves an empty last piece, and the join puts
    // the final newline back.
    QList<QByteArray> lines = source.split('\n');
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> number(0, 99999);
    // 100,001 pieces give 1,000 changes. One line can be picked more than once.
    const int changes = static_cast<int>(lines.size() / 100);
    std::uniform_int_distribution<qsizetype> where(0, lines.size() - 2);
    for (int i = 0; i < changes; ++i) {
        const qsizetype at = where(random);
        const int roll = kind(random);
        // Out of 100 rolls, 70 edit, 15 insert and 15 remove, so the file keeps about its length.
        // An edit also appends a numbered comment, because a line such as a lone brace has no
        // "first" to replace and would otherwise stay as it was.
        if (roll < 70)
            lines[at] = lines[at].replace("first", "firstValue") + " // " + QByteArray::number(number(random));
        else if (roll < 85)
            lines.insert(at, "    Trace(" + QByteArray::number(number(random)) + ");");
        else
            lines.removeAt(at);
    }
    return lines.join('\n');
}

// Holds the same two texts in memory and on disk, so the in-process and whole-process benchmarks
// compare identical input. The temporary folder removes its files when the fixture is destroyed.
struct Fixture
{
    QTemporaryDir Folder;
    QString LeftPath;
    QString RightPath;
    QByteArray Left;
    QByteArray Right;

    Fixture()
    {
        // A fixed seed gives the same files on every run, which keeps results comparable. Both
        // steps draw from this one generator, so an extra draw in the first would change the edits
        // made by the second.
        std::mt19937 random(20261216);
        Left = MakeSource(100000, random);
        Right = ChangeOnePercent(Left, random);
        LeftPath = Folder.filePath(QStringLiteral("left.c"));
        RightPath = Folder.filePath(QStringLiteral("right.c"));
        Write(LeftPath, Left);
        Write(RightPath, Right);
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A short write counts as a failure too, since a cut-off file would make the processes
        // diff something other than the texts in memory.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("Cannot write %s", qPrintable(path));
    }
};

// The files are made on the first call and shared by all later ones, so the benchmarks that use
// them must leave them unchanged.
Fixture& SharedFixture()
{
    static Fixture fixture;
    return fixture;
}

// Filled in by main before the benchmarks run.
QString g_probePath;

// Hands over the combined size of both files, so the probe and git are reported against the same
// number of bytes. The full qualification picks the shared helper over this function of the same
// name.
void ReportProcess(benchmark::State& state, const QStringList& arguments)
{
    const Fixture& fixture = SharedFixture();
    velmor::bench::ReportProcess(state, arguments, {}, fixture.Left.size() + fixture.Right.size());
}

void ProbeDiffWithHighlights(benchmark::State& state)
{
    const Fixture& fixture = SharedFixture();
    ReportProcess(state, {g_probePath, QStringLiteral("diff"), QStringLiteral("--highlights"), fixture.LeftPath, fixture.RightPath});
}
BENCHMARK(ProbeDiffWithHighlights)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void GitDiffHistogram(benchmark::State& state)
{
    const Fixture& fixture = SharedFixture();
    // With --no-index git compares two plain paths without needing a repository. It exits with 1
    // when they differ, so for these files that code is the normal outcome.
    ReportProcess(state, {QStringLiteral("git"), QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--histogram"),
                          fixture.LeftPath, fixture.RightPath});
}
BENCHMARK(GitDiffHistogram)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DiffInProcess(benchmark::State& state)
{
    const Fixture& fixture = SharedFixture();
    // Both texts are decoded ahead of the loop, so decoding does not count towards the diff's
    // time.
    const TextDocumentPtr left = TextDecoder::Decode(fixture.Left);
    const TextDocumentPtr right = TextDecoder::Decode(fixture.Right);
    // The benchmark's argument is cast straight to the enum, so the enum's values have to stay in
    // step with the "myers" label in the registrations, where 1 means that algorithm is on.
    const DiffOptionsPtr options = DiffOptions::Make(static_cast<DiffAlgorithmKind>(state.range(0)), WhitespaceMode::Exact);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDiffer::Diff(left, right, options)->Hunks().size());
}
BENCHMARK(DiffInProcess)->ArgName("myers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Numbered, every line is different ("left 0", "left 1"); otherwise the document is one line
// repeated `count` times.
TextDocumentPtr Repeat(const QString& prefix, int count, bool numbered)
{
    std::vector<TextLine> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back({numbered ? prefix + QString::number(i) : prefix, LineEnding::LineFeed});
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// Two 200,000-line files without a common line.
void NoCommonLine(benchmark::State& state)
{
    // The prefixes differ, so "left 5" and "right 5" do not match even though both sides use the
    // same numbers.
    const TextDocumentPtr left = Repeat(QStringLiteral("left "), 200000, true);
    const TextDocumentPtr right = Repeat(QStringLiteral("right "), 200000, true);
    const DiffOptionsPtr options = DiffOptions::Make(static_cast<DiffAlgorithmKind>(state.range(0)), WhitespaceMode::Exact);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDiffer::Diff(left, right, options)->Hunks().size());
}
BENCHMARK(NoCommonLine)->ArgName("myers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200,000 copies of one line against the same line interleaved with another: every common
// line is far too frequent to anchor on, so the whole range goes to the Myers bisection.
void OneRepeatedLine(benchmark::State& state)
{
    // At most 100,000 lines can match, because the right side has only that many "x". Even the
    // shortest edit script removes 100,000 lines and adds 100,000 others, a distance at which an
    // unbounded Myers search becomes very costly.
    const TextDocumentPtr left = Repeat(QStringLiteral("x"), 200000, false);
    std::vector<TextLine> lines;
    for (int i = 0; i < 200000; ++i)
        lines.push_back({i % 2 == 0 ? QStringLiteral("x") : QStringLiteral("y"), LineEnding::LineFeed});
    const TextDocumentPtr right = TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
    const DiffOptionsPtr options = DiffOptions::Make(static_cast<DiffAlgorithmKind>(state.range(0)), WhitespaceMode::Exact);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDiffer::Diff(left, right, options)->Hunks().size());
}
BENCHMARK(OneRepeatedLine)->ArgName("myers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Two lines alternating (a b a b …) against the same two lines in another rhythm (a b b a b b
// …), 200,000 lines each: both lines are far too frequent to anchor on.
void AlternatingLines(benchmark::State& state)
{
    std::vector<TextLine> leftLines;
    std::vector<TextLine> rightLines;
    // The left side gets 100,000 of each line, the right 66,667 "a" and 133,333 "b". The rhythms
    // agree only in part, for example at positions 0, 1 and 5 of the first six, so matches and
    // differences stay closely mixed over the whole length.
    for (int i = 0; i < 200000; ++i) {
        leftLines.push_back({i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("b"), LineEnding::LineFeed});
        rightLines.push_back({i % 3 == 0 ? QStringLiteral("a") : QStringLiteral("b"), LineEnding::LineFeed});
    }
    const TextDocumentPtr left = TextDocument::Text(std::move(leftLines), std::nullopt, false, false, 0);
    const TextDocumentPtr right = TextDocument::Text(std::move(rightLines), std::nullopt, false, false, 0);
    const DiffOptionsPtr options = DiffOptions::Make(static_cast<DiffAlgorithmKind>(state.range(0)), WhitespaceMode::Exact);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDiffer::Diff(left, right, options)->Hunks().size());
}
BENCHMARK(AlternatingLines)->ArgName("myers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before RunSpecifiedBenchmarks, because the probe benchmark reads this path when
    // it runs.
    g_probePath = velmor::bench::ProbePath(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
