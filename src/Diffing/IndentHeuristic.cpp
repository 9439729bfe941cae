/*
 * Slides groups of changed lines to better places without altering the edit they describe.
 * CompactSide walks the groups of one side and keeps a cursor on the other side in step: unchanged
 * lines pair up one to one, so crossing one here takes one Previous or Next there. A group is
 * pushed to its top, then to its bottom, and then settles by alignment or by score. Sliding edits
 * the script's flags in place, so the second pass, over the right side, sees the left side already
 * moved.
 */
#include "Diffing/IndentHeuristic.h"

#include "Diffing/TextChars.h"
#include "Foundation/InvalidOperationException.h"

#include <algorithm>

namespace velmor {
namespace {

// The weights of a split's score, tuned by git's authors on a corpus of real diffs.
constexpr int StartOfFilePenalty = 1;
constexpr int EndOfFilePenalty = 21;
constexpr int TotalBlankWeight = -30;
constexpr int PostBlankWeight = 6;
constexpr int RelativeIndentPenalty = -4;
constexpr int RelativeIndentWithBlankPenalty = 10;
constexpr int RelativeOutdentPenalty = 24;
constexpr int RelativeOutdentWithBlankPenalty = 17;
constexpr int RelativeDedentPenalty = 23;
constexpr int RelativeDedentWithBlankPenalty = 17;
// One step of effective indent outweighs this much penalty.
constexpr int IndentWeight = 60;

[[noreturn]] void ThrowOutOfSync()
{
    throw InvalidOperationException(QStringLiteral("Change groups fell out of sync while compacting."));
}

void Require(bool moved)
{
    if (!moved)
        ThrowOutOfSync();
}

} // namespace

IndentHeuristic::Side::Side(const std::vector<int>& ids, EditScript::ChangeFlags& changed, const TextLines& lines)
    : m_ids(ids.data())
    , m_changed(changed)
    , m_lines(lines)
    , m_count(changed.Count())
{
}

IndentHeuristic::Group IndentHeuristic::Side::First() const
{
    Group g;
    while (m_changed[g.End])
        ++g.End;
    return g;
}

// Steps over the single unchanged line at End, so n unchanged lines separate n + 1 groups, empty
// ones included. After a final unchanged line comes an empty group at the line count, where the
// sentinel flag stops the walk.
bool IndentHeuristic::Side::Next(Group& g) const
{
    if (g.End == m_count)
        return false;
    g.Start = g.End + 1;
    g.End = g.Start;
    while (m_changed[g.End])
        ++g.End;
    return true;
}

bool IndentHeuristic::Side::Previous(Group& g) const
{
    if (g.Start == 0)
        return false;
    g.End = g.Start - 1;
    g.Start = g.End;
    while (m_changed[g.Start - 1])
        --g.Start;
    return true;
}

// Moves a non-empty group one line down when its first line equals the line after it: with ids 1 2
// 1, the group [0, 2) becomes [1, 3). An empty group would compare a line with itself and mark it.
// The closing walk absorbs a group that is now adjacent, so g may grow.
bool IndentHeuristic::Side::SlideDown(Group& g)
{
    if (g.End >= m_count || m_ids[g.Start] != m_ids[g.End])
        return false;
    m_changed.Clear(g.Start++);
    m_changed.Set(g.End++);
    while (m_changed[g.End])
        ++g.End;
    return true;
}

bool IndentHeuristic::Side::SlideUp(Group& g)
{
    if (g.Start < 1 || m_ids[g.Start - 1] != m_ids[g.End - 1])
        return false;
    m_changed.Set(--g.Start);
    m_changed.Clear(--g.End);
    while (m_changed[g.Start - 1])
        --g.Start;
    return true;
}

IndentHeuristic::SplitMeasurement IndentHeuristic::Side::MeasureSplit(int split) const
{
    SplitMeasurement m;
    m.EndOfFile = split >= m_count;
    m.Indent = m.EndOfFile ? -1 : GetIndent(m_lines.TextOf(static_cast<size_t>(split)));
    // Walks away from the split (step -1 or 1) to the nearest non-blank line, counting
    // blank lines up to the cap.
    const auto scan = [this](int from, int step, int& blanks, int& indent) {
        for (int i = from; i >= 0 && i < m_count; i += step) {
            indent = GetIndent(m_lines.TextOf(static_cast<size_t>(i)));
            if (indent != -1)
                return;
            // A blank stretch that reaches the cap is treated as ending in text at column 0, which
            // also bounds the scan.
            if (++blanks == MaxBlanks) {
                indent = 0;
                return;
            }
        }
    };
    scan(split - 1, -1, m.BlanksBefore, m.IndentBefore);
    scan(split + 1, 1, m.BlanksAfter, m.IndentAfter);
    return m;
}

int IndentHeuristic::GetIndent(QStringView text)
{
    int indent = 0;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (!TextChars::IsWhiteSpace(unit))
            return indent;
        if (unit == u' ')
            indent += 1;
        else if (unit == u'\t')
            indent += TabStop - indent % TabStop;
        // Other white space adds no width.
        if (indent >= MaxIndent)
            return MaxIndent;
    }
    return -1;
}

// Adds to the score instead of setting it, so that the caller can sum the splits at both ends of a
// group. A split before a single blank line, with text at indent 4 on both sides, gets -30 + 6 =
// -24 and no indent penalty.
void IndentHeuristic::Score(const SplitMeasurement& m, SplitScore& score)
{
    if (m.IndentBefore == -1 && m.BlanksBefore == 0)
        score.Penalty += StartOfFilePenalty;
    if (m.EndOfFile)
        score.Penalty += EndOfFilePenalty;
    // The end of the file has Indent -1 as well, so it counts as one blank line.
    const int postBlank = m.Indent == -1 ? 1 + m.BlanksAfter : 0;
    const int totalBlank = m.BlanksBefore + postBlank;
    score.Penalty += TotalBlankWeight * totalBlank;
    score.Penalty += PostBlankWeight * postBlank;
    const int indent = m.Indent != -1 ? m.Indent : m.IndentAfter;
    const bool anyBlanks = totalBlank != 0;
    score.EffectiveIndent += indent;
    if (indent == -1 || m.IndentBefore == -1 || indent == m.IndentBefore)
        return;
    if (indent > m.IndentBefore)
        score.Penalty += anyBlanks ? RelativeIndentWithBlankPenalty : RelativeIndentPenalty;
    else if (m.IndentAfter != -1 && m.IndentAfter > indent)
        score.Penalty += anyBlanks ? RelativeOutdentWithBlankPenalty : RelativeOutdentPenalty;
    else
        score.Penalty += anyBlanks ? RelativeDedentWithBlankPenalty : RelativeDedentPenalty;
}

int IndentHeuristic::Compare(const SplitScore& a, const SplitScore& b)
{
    // Just the direction of the indent difference counts, not its size: indent 4 with penalty 50
    // beats indent 12 with penalty 0, as -60 + 50 = -10.
    const int indentOrder = (a.EffectiveIndent > b.EffectiveIndent) - (a.EffectiveIndent < b.EffectiveIndent);
    return IndentWeight * indentOrder + (a.Penalty - b.Penalty);
}

void IndentHeuristic::Compact(EditScript& script, const TextLines& left, const TextLines& right,
                              bool useIndentHeuristic)
{
    Side leftSide(script.LeftIds(), script.LeftChanged(), left);
    Side rightSide(script.RightIds(), script.RightChanged(), right);
    CompactSide(leftSide, rightSide, useIndentHeuristic);
    CompactSide(rightSide, leftSide, useIndentHeuristic);
}

void IndentHeuristic::CompactSide(Side& side, Side& other, bool useIndentHeuristic)
{
    Group g = side.First();
    Group o = other.First();
    while (true) {
        if (g.End != g.Start) {
            int size = 0;
            int earliestEnd = 0;
            int endMatchingOther = -1;
            // Sliding can merge g with its neighbours; repeat until its size settles.
            do {
                size = g.End - g.Start;
                // A merge changes the group, so a match found in the previous pass no longer
                // holds.
                endMatchingOther = -1;
                while (side.SlideUp(g))
                    Require(other.Previous(o));
                earliestEnd = g.End;
                if (o.End > o.Start)
                    endMatchingOther = g.End;
                while (side.SlideDown(g)) {
                    Require(other.Next(o));
                    if (o.End > o.Start)
                        endMatchingOther = g.End;
                }
            } while (size != g.End - g.Start);

            if (g.End == earliestEnd) {
                // The group cannot move.
            } else if (endMatchingOther != -1) {
                // Line up with the last change on the other side it can align with.
                while (o.End == o.Start) {
                    // The group stands at its lowest position, at or below the match, so it can
                    // retrace its steps; a failure means the two sides are out of step.
                    Require(side.SlideUp(g));
                    Require(other.Previous(o));
                }
            } else if (useIndentHeuristic) {
                // Starts at most size + 1 lines above the bottom, since the lines a group slides
                // over repeat with its size as the period. With size 3, End 50 and earliestEnd 40,
                // the shifts tried are 46 to 50.
                int shift = std::max({earliestEnd, g.End - size - 1, g.End - MaxSliding});
                int bestShift = -1;
                SplitScore bestScore;
                for (; shift <= g.End; ++shift) {
                    SplitScore score;
                    Score(side.MeasureSplit(shift), score);
                    // This is the split above the group's first line; shift itself is the one
                    // below its last line.
                    Score(side.MeasureSplit(shift - size), score);
                    // "<= 0": a later shift wins a tie.
                    if (bestShift == -1 || Compare(score, bestScore) <= 0) {
                        bestScore = score;
                        bestShift = shift;
                    }
                }
                while (g.End > bestShift) {
                    Require(side.SlideUp(g));
                    Require(other.Previous(o));
                }
            }
        }
        if (!side.Next(g))
            return;
        Require(other.Next(o));
    }
}

} // namespace velmor
