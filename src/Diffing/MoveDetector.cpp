/*
 * Finds blocks of lines that were removed in one place and added in another, within one diff or
 * across several. Changed lines are first normalised into per-diff tables, and the removed ones
 * are indexed by text. Each hunk's added lines are then scanned for the longest matching removed
 * run, which gives candidates that may compete for the same removed lines. Detection settles this
 * by accepting longer candidates first and marking their lines as consumed, then returns the
 * blocks in destination order.
 */
#include "Diffing/MoveDetector.h"

#include "Diffing/TextChars.h"
#include "Foundation/OperationCanceledException.h"

#include <QHash>

#include <algorithm>

namespace velmor {
namespace {

// The changed lines of one side of one diff. Lines outside every hunk have hunk -1 and no
// normalised text.
struct SideLines
{
    std::vector<QString> Texts;
    std::vector<int> Hunks;
    // Stays zero during the search and is set only as blocks are accepted, so candidates can
    // overlap on the removed side.
    std::vector<char> Consumed;

    explicit SideLines(size_t lineCount)
        : Texts(lineCount)
        , Hunks(lineCount, -1)
        , Consumed(lineCount, 0)
    {
    }

    int Size() const { return static_cast<int>(Texts.size()); }
    // The upper bound check lets a run walk off the end of the document and simply stop there.
    bool IsChanged(int line) const { return line < Size() && Hunks[static_cast<size_t>(line)] >= 0; }
    bool AnyConsumed(const LineRange& range) const
    {
        return std::any_of(Consumed.begin() + range.Start, Consumed.begin() + range.End(), [](char c) { return c != 0; });
    }
    void Consume(const LineRange& range) { std::fill(Consumed.begin() + range.Start, Consumed.begin() + range.End(), 1); }
};

// The tables stand in the same order as the diffs, so a diff's position in the input also finds
// its table.
struct DiffTables
{
    SideLines Left;
    SideLines Right;
};

// A removed line somewhere in the comparison.
struct RemovedPosition
{
    int Diff;
    int Line;
};

using RemovedIndex = QHash<QString, std::vector<RemovedPosition>>;

void Record(SideLines& side, const TextLines& lines, const LineRange& range, int hunk, WhitespaceMode whitespace)
{
    for (int line = range.Start; line < range.End(); ++line) {
        side.Texts[static_cast<size_t>(line)] = MoveDetector::Normalize(lines[static_cast<size_t>(line)].Text, whitespace);
        side.Hunks[static_cast<size_t>(line)] = hunk;
    }
}

std::vector<DiffTables> BuildTables(std::span<const FileDiffPtr> diffs, RemovedIndex& index)
{
    std::vector<DiffTables> tables;
    tables.reserve(diffs.size());
    for (size_t i = 0; i < diffs.size(); ++i) {
        const FileDiff& diff = *diffs[i];
        const TextLines& left = diff.Left()->Lines();
        const TextLines& right = diff.Right()->Lines();
        DiffTables& table = tables.emplace_back(DiffTables{SideLines(left.size()), SideLines(right.size())});
        // Each diff is normalised by its own white-space option, so lines from diffs with
        // different modes match only if their normalised texts agree.
        const WhitespaceMode whitespace = diff.Options()->Whitespace;
        const std::vector<DiffHunk>& hunks = diff.Hunks();
        for (size_t h = 0; h < hunks.size(); ++h) {
            Record(table.Left, left, hunks[h].Left, static_cast<int>(h), whitespace);
            Record(table.Right, right, hunks[h].Right, static_cast<int>(h), whitespace);
            for (int line = hunks[h].Left.Start; line < hunks[h].Left.End(); ++line) {
                const QString& text = table.Left.Texts[static_cast<size_t>(line)];
                // Lines with empty normalised text are not indexed, so no run starts at one, but a
                // run that started earlier can pass through them.
                if (text.isEmpty())
                    continue;
                std::vector<RemovedPosition>& positions = index[text];
                // The cap bounds how many starting points are tried for a frequent text. Removed
                // lines beyond it cannot start a run but can still be part of one.
                if (positions.size() < static_cast<size_t>(MoveDetector::MaxPositionsPerText))
                    positions.push_back({static_cast<int>(i), line});
            }
        }
    }
    return tables;
}

// The length of the run of equal normalised texts from added line `added` of `to` and
// removed line `removed` of `from`, staying inside the added range.
int RunLength(const SideLines& from, int removed, const SideLines& to, int added, int addedEnd)
{
    int length = 0;
    // The hunk test is needed because unchanged lines have empty texts here and would otherwise
    // equal an added blank line. On the removed side a run may cross into a directly following
    // hunk; on the added side it ends at addedEnd.
    while (added + length < addedEnd && from.IsChanged(removed + length)
           && from.Texts[static_cast<size_t>(removed + length)] == to.Texts[static_cast<size_t>(added + length)])
        ++length;
    return length;
}

struct Run
{
    RemovedPosition From{0, 0};
    int Length = 0;
};

// The longest run of removed lines (ties: the earliest indexed position) that matches the
// added lines of diff `diff` from line `added`, inside hunk `hunk`'s added range.
Run BestRun(const std::vector<DiffTables>& tables, const RemovedIndex& index, int diff, int hunk, int added, int addedEnd)
{
    Run best;
    const SideLines& to = tables[static_cast<size_t>(diff)].Right;
    const QString& text = to.Texts[static_cast<size_t>(added)];
    const auto entry = text.isEmpty() ? index.end() : index.find(text);
    if (entry == index.end())
        return best;
    for (const RemovedPosition& position : *entry) {
        const SideLines& from = tables[static_cast<size_t>(position.Diff)].Left;
        // A line changed in place is not a move of itself.
        if (position.Diff == diff && from.Hunks[static_cast<size_t>(position.Line)] == hunk)
            continue;
        const int length = RunLength(from, position.Line, to, added, addedEnd);
        if (length > best.Length)
            best = {position, length};
    }
    return best;
}

std::vector<MovedBlock> FindCandidates(std::span<const FileDiffPtr> diffs, const std::vector<DiffTables>& tables,
                                       const RemovedIndex& index, const std::stop_token& stopToken)
{
    std::vector<MovedBlock> candidates;
    for (size_t i = 0; i < diffs.size(); ++i) {
        const TextLines& rightLines = diffs[i]->Right()->Lines();
        const std::vector<DiffHunk>& hunks = diffs[i]->Hunks();
        for (size_t h = 0; h < hunks.size(); ++h) {
            // Cancellation is noticed once per hunk, and the exception discards the candidates
            // found so far.
            if (stopToken.stop_requested())
                throw OperationCanceledException();
            const LineRange& range = hunks[h].Right;
            for (int c = range.Start; c < range.End();) {
                const Run run = BestRun(tables, index, static_cast<int>(i), static_cast<int>(h), c, range.End());
                if (run.Length > 0 && MoveDetector::Qualifies(rightLines, LineRange(c, run.Length))) {
                    candidates.push_back({run.From.Diff, LineRange(run.From.Line, run.Length), static_cast<int>(i), LineRange(c, run.Length)});
                    c += run.Length;
                } else {
                    ++c;
                }
            }
        }
    }
    return candidates;
}

} // namespace

std::vector<MovedBlock> MoveDetector::Detect(std::span<const FileDiffPtr> diffs, std::stop_token stopToken)
{
    RemovedIndex index;
    std::vector<DiffTables> tables = BuildTables(diffs, index);
    std::vector<MovedBlock> candidates = FindCandidates(diffs, tables, index, stopToken);

    // Longest first; the stable sort keeps candidates of equal length in the order they
    // were found, so that the result does not depend on the sort implementation.
    std::stable_sort(candidates.begin(), candidates.end(), [](const MovedBlock& a, const MovedBlock& b) { return a.To.Count > b.To.Count; });
    std::vector<MovedBlock> accepted;
    for (const MovedBlock& candidate : candidates) {
        SideLines& from = tables[static_cast<size_t>(candidate.FromFile)].Left;
        SideLines& to = tables[static_cast<size_t>(candidate.ToFile)].Right;
        if (from.AnyConsumed(candidate.From) || to.AnyConsumed(candidate.To))
            continue;
        from.Consume(candidate.From);
        to.Consume(candidate.To);
        accepted.push_back(candidate);
    }
    // Accepted blocks never share added lines, so within one file their starts differ and the
    // order is fully determined.
    std::stable_sort(accepted.begin(), accepted.end(), [](const MovedBlock& a, const MovedBlock& b) {
        return a.ToFile != b.ToFile ? a.ToFile < b.ToFile : a.To.Start < b.To.Start;
    });
    return accepted;
}

// Letters and digits are summed over the whole range, so several short lines can reach that limit
// together, and one long line can reach it alone.
bool MoveDetector::Qualifies(const TextLines& lines, const LineRange& range)
{
    int nonBlank = 0;
    int lettersAndDigits = 0;
    for (int line = range.Start; line < range.End(); ++line) {
        const QStringView text = lines.TextOf(static_cast<size_t>(line));
        if (!TextChars::IsBlank(text))
            ++nonBlank;
        for (const QChar c : text) {
            if (TextChars::IsLetterOrDigit(c.unicode()))
                ++lettersAndDigits;
        }
    }
    return nonBlank > MinNonBlankLines || lettersAndDigits >= MinLettersAndDigits;
}

// Without IgnoreAll only the ends are trimmed, so a block still matches after being re-indented,
// while a change of spacing inside a line breaks the match. With IgnoreAll, "a b" and "ab" are
// equal.
QString MoveDetector::Normalize(const QString& text, WhitespaceMode whitespace)
{
    return whitespace == WhitespaceMode::IgnoreAll ? TextChars::RemoveWhiteSpace(text) : TextChars::Trim(text).toString();
}

} // namespace velmor
