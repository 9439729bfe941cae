#pragma once

#include "Core/TextLines.h"
#include "Diffing/EditScript.h"

#include <span>
#include <vector>

namespace velmor {

// Moves every block of added or deleted lines that can slide (its first line equals the
// line after it, or its last line the line before it) to the place a reader expects:
// next to a change on the other side when it can line up with one, otherwise, with the
// indent heuristic, at the split that scores best by indentation and blank lines. The rules
// and weights follow git's indent heuristic, with Unicode white space.
class IndentHeuristic
{
public:
    // A group of changed lines [Start, End) on one side; may be empty (Start == End), where
    // it stands for the place at which the other side has a non-empty group.
    struct Group
    {
        int Start = 0;
        int End = 0;
    };

    // The place of a split between two lines, as the scoring sees it.
    struct SplitMeasurement
    {
        bool EndOfFile = false;
        int Indent = -1;
        int BlanksBefore = 0;
        int IndentBefore = -1;
        int BlanksAfter = 0;
        int IndentAfter = -1;
    };

    struct SplitScore
    {
        int EffectiveIndent = 0;
        int Penalty = 0;
    };

    // One side of the script: ids and flags from the edit script, texts to measure indents.
    class Side
    {
    public:
        Side(const std::vector<int>& ids, EditScript::ChangeFlags& changed, const TextLines& lines);

        int Count() const { return m_count; }
        Group First() const;
        bool Next(Group& g) const;
        bool Previous(Group& g) const;
        bool SlideDown(Group& g);
        bool SlideUp(Group& g);
        SplitMeasurement MeasureSplit(int split) const;

    private:
        const int* m_ids;
        EditScript::ChangeFlags& m_changed;
        const TextLines& m_lines;
        int m_count;
    };

    // Compacts the left side against the right, then the right against the left. Changes
    // only the changed flags. Fails with InvalidOperationException when the groups of the
    // two sides fall out of step (a corrupted script).
    static void Compact(EditScript& script, const TextLines& left, const TextLines& right,
                        bool useIndentHeuristic);

    // Adds the score of one split to `score`.
    static void Score(const SplitMeasurement& split, SplitScore& score);
    // Negative when a is the better (lower) score, 0 when equal, positive when worse.
    static int Compare(const SplitScore& a, const SplitScore& b);
    // The indentation of a text in columns (tab stop 8, capped at 200); -1 when blank.
    static int GetIndent(QStringView text);

    static constexpr int MaxBlanks = 20;
    static constexpr int MaxIndent = 200;
    static constexpr int TabStop = 8;
    // Shifts tried above the lowest position a group can slide to.
    static constexpr int MaxSliding = 100;

private:
    static void CompactSide(Side& side, Side& other, bool useIndentHeuristic);
};

} // namespace velmor
