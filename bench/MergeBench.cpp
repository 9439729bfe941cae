// Move detection over a refactoring of many files and the three-way merge of large files.
#include "Diffing/MoveDetector.h"
#include "Diffing/TextDiffer.h"
#include "Diffing/ThreeWayMerge.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace velmor;

namespace {

// Code-like lines: mostly distinct statements, with the braces and blank lines that make
// real code repetitive.
TextLine CodeLine(std::mt19937& random, int file, int line)
{
    switch (random() % 8) {
    case 0: return {QStringLiteral("    }"), LineEnding::LineFeed};
    case 1: return {QString(), LineEnding::LineFeed};
    case 2: return {QStringLiteral("    if (value%1 > limit) {").arg(line % 97), LineEnding::LineFeed};
    default: return {QStringLiteral("        total += compute_%1_%2(item, %3);").arg(file).arg(line).arg(random() % 1000), LineEnding::LineFeed};
    }
}

// The generator is passed by reference, so each file carries on the sequence of the one before it,
// and a fixed seed gives the same files in every run.
std::vector<TextLine> CodeFile(std::mt19937& random, int file, int lineCount)
{
    std::vector<TextLine> lines;
    lines.reserve(static_cast<size_t>(lineCount));
    for (int i = 0; i < lineCount; ++i)
        lines.push_back(CodeLine(random, file, i));
    return lines;
}

TextDocumentPtr Document(std::vector<TextLine> lines)
{
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// A refactoring of 500 files of 400 lines: each file loses a block of 10 to 40 lines to the
// next file and has a few lines edited in place.
std::vector<FileDiffPtr> RefactoringDiffs()
{
    constexpr int fileCount = 500;
    std::mt19937 random(42);
    std::vector<std::vector<TextLine>> before;
    for (int file = 0; file < fileCount; ++file)
        before.push_back(CodeFile(random, file, 400));
    // `before` stays untouched as the old side of each diff; all moves and edits go to this copy.
    std::vector<std::vector<TextLine>> after = before;
    for (int file = 0; file < fileCount; ++file) {
        std::vector<TextLine>& source = after[static_cast<size_t>(file)];
        // The last file wraps around and gives its block to file 0.
        std::vector<TextLine>& target = after[static_cast<size_t>((file + 1) % fileCount)];
        // 10 plus 0 to 30. The start below is drawn so that the block fits: with 400 lines and a
        // length of 40 it is at most 359, and the block ends before the last line. No file shrinks
        // below 360 lines before its turn, so the divisor stays positive.
        const int length = 10 + static_cast<int>(random() % 31);
        const int from = static_cast<int>(random() % (source.size() - static_cast<size_t>(length)));
        // Copied out first, because the erase below destroys these lines in the source.
        const std::vector<TextLine> block(source.begin() + from, source.begin() + from + length);
        source.erase(source.begin() + from, source.begin() + from + length);
        // Drawn from the existing lines, so the block goes in before one of them and not after the
        // last. The target is the next source, so its own block can take some of these lines
        // further on.
        const int to = static_cast<int>(random() % target.size());
        target.insert(target.begin() + to, block.begin(), block.end());
        // The edits come after the block has left, so they fall on what remains in the source,
        // including lines received from the file before. Two edits can hit the same line.
        for (int edit = 0; edit < 3; ++edit)
            source[random() % source.size()].Text += QStringLiteral(" // edited");
    }
    std::vector<FileDiffPtr> diffs;
    // Diffed only after the whole loop, since a file is final only once its neighbour has inserted
    // into it; file 0 gets its block last.
    for (int file = 0; file < fileCount; ++file)
        diffs.push_back(TextDiffer::Diff(Document(before[static_cast<size_t>(file)]), Document(after[static_cast<size_t>(file)])));
    return diffs;
}

void MoveDetection500Files(benchmark::State& state)
{
    // The diffs are made outside the loop, so only detection is timed. It takes all of them at
    // once because a block leaves one file and turns up in another.
    const std::vector<FileDiffPtr> diffs = RefactoringDiffs();
    size_t moves = 0;
    for (auto _ : state)
        moves = MoveDetector::Detect(diffs).size();
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(MoveDetection500Files)->Unit(benchmark::kMillisecond);

// Ours and theirs each edit about one line in a hundred of the base, at independent places.
std::vector<TextLine> Edited(std::vector<TextLine> lines, unsigned seed, const QString& mark)
{
    std::mt19937 random(seed);
    // The bound follows the size as lines come and go: 100,000 lines get about 1,000 edits, and
    // fewer than 100 lines get none.
    for (size_t edit = 0; edit < lines.size() / 100; ++edit) {
        // Drawn again from the current size for each edit, so the index stays valid after an
        // erase.
        const size_t at = random() % lines.size();
        switch (random() % 3) {
        case 0: lines[at].Text += mark; break;
        case 1: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), TextLine{QStringLiteral("    log(%1);").arg(mark), LineEnding::LineFeed}); break;
        default: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
        }
    }
    return lines;
}

void ThreeWayMerge100kLines(benchmark::State& state)
{
    std::mt19937 random(7);
    const std::vector<TextLine> baseLines = CodeFile(random, 0, 100'000);
    const TextDocumentPtr base = Document(baseLines);
    // Edited takes its lines by value, so both sides start from the same base. The different seeds
    // put their edits in different places, and conflicts arise only where these happen to meet.
    const TextDocumentPtr ours = Document(Edited(baseLines, 1, QStringLiteral(" ours")));
    const TextDocumentPtr theirs = Document(Edited(baseLines, 2, QStringLiteral(" theirs")));
    size_t conflicts = 0;
    for (auto _ : state) {
        const ThreeWayMerge merge = ThreeWayMerge::Merge(base, ours, theirs);
        conflicts = merge.Conflicts().size();
        // Building the result with no resolutions is part of the timed work, along with the merge
        // itself.
        benchmark::DoNotOptimize(merge.BuildResult({}));
    }
    state.counters["conflicts"] = static_cast<double>(conflicts);
}
BENCHMARK(ThreeWayMerge100kLines)->Unit(benchmark::kMillisecond);

} // namespace

// This main creates no Qt application object, so benchmarks added here cannot rely on an event
// loop.
BENCHMARK_MAIN();
