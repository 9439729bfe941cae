/*
 * Turns a three-way merge into display rows and compares them as short strings, so that one list
 * shows kinds, chunks, line numbers and folds together. Texts go through MergeOf into a merge,
 * MergeDisplayModel::Create combines that with resolutions, a context size and opened folds, and
 * Shapes flattens the rows it yields. A table drives the folding cases, while the conflict tests
 * share one fixture merge and vary the resolution. The last tests cover a refused context and the
 * row type by itself.
 */
#include "App/Merging/MergeDisplayModel.h"
#include "Foundation/ArgumentException.h"
#include "MergeFixtures.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::MergeOf;
using test::NumberedLines;

// A row in short: kind and chunk ("L1", "A1", "F0"), then each cell as a kind letter and
// its line ("u3", "c-", "f"), or for a fold the lines it hides.
QString RowShape(const MergeRow& row)
{
    // A fold returns before its cells are looked at, so whatever they hold takes no part in a
    // comparison.
    if (row.Kind == MergeRowKind::Fold)
        return QStringLiteral("F%1 %2").arg(row.Chunk).arg(row.FoldedLines);
    // Indexed by the numeric value of MergeCellKind, so the letters must stay in the enum's order:
    // unchanged, ours, theirs, conflict, resolved, filler. A kind added or moved there needs the
    // same change here, or the shapes name the wrong kind.
    static const char letters[] = "uotcrf";
    QString shape = QString(row.Kind == MergeRowKind::Actions ? QLatin1Char('A') : QLatin1Char('L')) + QString::number(row.Chunk);
    for (const MergeCell* cell : {&row.Ours, &row.Base, &row.Result, &row.Theirs}) {
        shape += QLatin1Char(' ');
        shape += QLatin1Char(letters[static_cast<int>(cell->Kind)]);
        // A filler has no line to name and stays a bare "f". Other cells print "-" for a negative
        // line, which is how the result column appears in these tests: "r-" or "u-".
        if (cell->Kind != MergeCellKind::Filler)
            shape += cell->Line < 0 ? QStringLiteral("-") : QString::number(cell->Line);
    }
    return shape;
}

QStringList Shapes(const MergeDisplayModel& model)
{
    QStringList shapes;
    for (const MergeRow& row : model.Rows())
        shapes.append(RowShape(row));
    return shapes;
}

// Lines of the form "a0".."a(n-1)" around one change at line `at` of a base of `lines`
// lines, which ours changes (one line) and theirs leaves.
QByteArray WithLineChanged(const QByteArray& text, int at, const QByteArray& replacement)
{
    // The index counts from 0. Text that ends in a line feed splits into one extra empty piece,
    // and the join turns that piece back into the final line feed. The replacement therefore comes
    // without a line break.
    QList<QByteArray> lines = text.split('\n');
    lines[at] = replacement;
    return lines.join('\n');
}

struct FoldCase
{
    const char* Name;
    QByteArray Base;
    QByteArray Ours;
    // No value turns folding off, whereas 0 folds right up to the change.
    std::optional<int> Context;
    // Chunk numbers whose fold is shown in full, not row numbers.
    std::set<int> OpenedFolds;
    QStringList Expected;
};

void PrintTo(const FoldCase& row, std::ostream* os)
{
    *os << row.Name;
}

class MergeDisplayFolding : public testing::TestWithParam<FoldCase>
{
};

TEST_P(MergeDisplayFolding, KeepsContextOnlyWhereItFacesAChange)
{
    const FoldCase& row = GetParam();
    // Base doubles as theirs, so whatever ours changes is one-sided: no conflict arises, and the
    // rows need neither resolutions nor button rows.
    const auto merge = MergeOf(row.Base, row.Ours, row.Base);
    EXPECT_EQ(Shapes(*MergeDisplayModel::Create(*merge, {}, row.Context, row.OpenedFolds)), row.Expected);
}

QStringList UnchangedRows(int chunk, int first, int count)
{
    // The same line number serves ours, base and theirs, so this fits just the chunks before which
    // no side gained or lost a line.
    QStringList rows;
    for (int line = first; line < first + count; ++line)
        rows.append(QStringLiteral("L%1 u%2 u%2 u- u%2").arg(chunk).arg(line));
    return rows;
}

// Ours changes line 7 and line 15 of 23: chunk 0 is lines 0-6, 2 is lines 8-14, 4 is 16-22.
const QByteArray TwoChangesBase = NumberedLines("a", 23);
// One line replaces one line, so the second index still counts in base numbering. The constant
// reads TwoChangesBase and must stay below it, because namespace-scope objects in a file are
// initialized from top to bottom.
const QByteArray TwoChangesOurs = WithLineChanged(WithLineChanged(TwoChangesBase, 7, "x"), 15, "y");
// Ours changes lines 7 and 16 of 25: chunk 2 is lines 8-15, eight lines.
const QByteArray EightBetweenBase = NumberedLines("a", 25);
const QByteArray EightBetweenOurs = WithLineChanged(WithLineChanged(EightBetweenBase, 7, "x"), 16, "y");
// Ours changes line 10 of 21: ten unchanged lines before and after.
const QByteArray TenAroundBase = NumberedLines("a", 21);
const QByteArray TenAroundOurs = WithLineChanged(TenAroundBase, 10, "x");

QStringList Join(std::initializer_list<QStringList> parts)
{
    QStringList joined;
    for (const QStringList& part : parts)
        joined += part;
    return joined;
}

// With context 3, a run between two changes keeps 3 lines at each end: 7 lines would hide 7 - 6 =
// 1 and stay whole, 8 lines hide 2 and give "F2 2". A run at the start or end of the file faces
// one change and keeps 3 lines there, so 10 lines hide 7. The names become test names and must be
// unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeDisplayFolding,
    testing::Values(
        FoldCase{"an_unchanged_file_folds_into_one_row_without_context", NumberedLines("a", 100), NumberedLines("a", 100), 3, {},
                 {"F0 100"}},
        FoldCase{"without_folding_every_line_is_a_row", NumberedLines("a", 100), NumberedLines("a", 100), std::nullopt, {},
                 UnchangedRows(0, 0, 100)},
        FoldCase{"seven_lines_between_changes_stay_because_a_fold_would_hide_one", TwoChangesBase, TwoChangesOurs, 3, {},
                 Join({{"F0 4"}, UnchangedRows(0, 4, 3), {"L1 o7 u7 r- u7"}, UnchangedRows(2, 8, 7), {"L3 o15 u15 r- u15"},
                       UnchangedRows(4, 16, 3), {"F4 4"}})},
        FoldCase{"eight_lines_between_changes_fold_two", EightBetweenBase, EightBetweenOurs, 3, {},
                 Join({{"F0 4"}, UnchangedRows(0, 4, 3), {"L1 o7 u7 r- u7"}, UnchangedRows(2, 8, 3), {"F2 2"},
                       UnchangedRows(2, 13, 3), {"L3 o16 u16 r- u16"}, UnchangedRows(4, 17, 3), {"F4 5"}})},
        FoldCase{"a_leading_and_a_trailing_run_keep_context_toward_the_change", TenAroundBase, TenAroundOurs, 3, {},
                 Join({{"F0 7"}, UnchangedRows(0, 7, 3), {"L1 o10 u10 r- u10"}, UnchangedRows(2, 11, 3), {"F2 7"}})},
        FoldCase{"an_opened_fold_shows_all_its_lines", TenAroundBase, TenAroundOurs, 3, {2},
                 Join({{"F0 7"}, UnchangedRows(0, 7, 3), {"L1 o10 u10 r- u10"}, UnchangedRows(2, 11, 10)})},
        FoldCase{"no_context_folds_every_run_of_two_or_more", TenAroundBase, TenAroundOurs, 0, {},
                 {"F0 10", "L1 o10 u10 r- u10", "F2 10"}}),
    [](const testing::TestParamInfo<FoldCase>& info) { return info.param.Name; });

// Base "top / b / bottom"; ours puts two lines and theirs five in place of "b".
class MergeDisplayConflict : public testing::Test
{
protected:
    // The conflict is chunk 1, between the unchanged chunks 0 and 2.
    std::shared_ptr<const ThreeWayMerge> m_merge = MergeOf("top\nb\nbottom\n", "top\no1\no2\nbottom\n", "top\nt1\nt2\nt3\nt4\nt5\nbottom\n");
};

TEST_F(MergeDisplayConflict, AnOpenConflictPadsEachColumnBelowItsLines)
{
    const MergeDisplayModelPtr model = MergeDisplayModel::Create(*m_merge, {}, std::nullopt);
    EXPECT_EQ(Shapes(*model), (QStringList{"L0 u0 u0 u- u0", "A1 f f f f", "L1 c1 c1 c- c1", "L1 c2 f f c2", "L1 f f f c3", "L1 f f f c4",
                                           "L1 f f f c5", "L2 u3 u2 u- u6"}));
    EXPECT_EQ(model->Rows()[2].Result.Text, "b"); // an open conflict's result is its base line
    // Maps the chunk number to the index of its button row, which comes before the conflict's
    // lines.
    EXPECT_EQ(model->ConflictRows(), (std::map<int, int>{{1, 1}}));
}

TEST_F(MergeDisplayConflict, AResolvedConflictKeepsItsButtonsAndShowsTheChosenLines)
{
    const MergeDisplayModelPtr model = MergeDisplayModel::Create(*m_merge, {{1, ConflictResolution::Theirs}}, std::nullopt);
    // Once resolved, the sides change from "c" to their own letters, and the result column grows
    // from one base line to the five chosen ones.
    EXPECT_EQ(Shapes(*model), (QStringList{"L0 u0 u0 u- u0", "A1 f f f f", "L1 o1 u1 r- t1", "L1 o2 f r- t2", "L1 f f r- t3", "L1 f f r- t4",
                                           "L1 f f r- t5", "L2 u3 u2 u- u6"}));
    EXPECT_EQ(model->Rows()[6].Result.Text, "t5");
}

TEST_F(MergeDisplayConflict, BothOursFirstPutsTheOursLinesAboveTheTheirsLines)
{
    // The result needs 2 + 5 = 7 rows here, more than either side has alone.
    const MergeDisplayModelPtr model = MergeDisplayModel::Create(*m_merge, {{1, ConflictResolution::BothOursFirst}}, std::nullopt);
    QStringList result;
    for (const MergeRow& row : model->Rows()) {
        // The button row carries the same chunk number, and its empty result cell would otherwise
        // add an entry to the list.
        if (row.Chunk == 1 && row.Kind == MergeRowKind::Lines)
            result.append(row.Result.Text);
    }
    EXPECT_EQ(result, (QStringList{"o1", "o2", "t1", "t2", "t3", "t4", "t5"}));
}

TEST(MergeDisplayModel, OneSidedChangesMarkOnlyTheChangingSide)
{
    // Chunk 1 is ours only, chunk 3 theirs only.
    const auto merge = MergeOf("a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\n", "a\nb\nc\nD\ne\n");
    // A one-sided change gets no button row. Its result cell already counts as resolved, and the
    // side that left the line alone stays "u".
    EXPECT_EQ(Shapes(*MergeDisplayModel::Create(*merge, {}, std::nullopt)),
              (QStringList{"L0 u0 u0 u- u0", "L1 o1 u1 r- u1", "L2 u2 u2 u- u2", "L3 u3 u3 r- t3", "L4 u4 u4 u- u4"}));
}

TEST(MergeDisplayModel, ConflictRowsNameEveryConflictResolvedOrNotInRowOrder)
{
    const auto merge = MergeOf("a\nb\nc\nd\ne\n", "A\nb\nC\nd\nE\n", "1\nb\n3\nd\n5\n");
    const MergeDisplayModelPtr model = MergeDisplayModel::Create(*merge, {{2, ConflictResolution::Ours}}, 0);
    // Each conflict takes a button row and one line row, and each single unchanged line between
    // them takes one row. The buttons therefore sit at 0, 0 + 3 = 3 and 3 + 3 = 6, whether or not
    // the chunk is resolved.
    EXPECT_EQ(model->ConflictRows(), (std::map<int, int>{{0, 0}, {2, 3}, {4, 6}}));
    for (const auto& [chunk, row] : model->ConflictRows()) {
        EXPECT_EQ(model->Rows()[static_cast<size_t>(row)].Kind, MergeRowKind::Actions);
        EXPECT_EQ(model->Rows()[static_cast<size_t>(row)].Chunk, chunk);
    }
}

TEST(MergeDisplayModel, ANegativeContextIsRefused)
{
    // The three texts are equal, so nothing but the context can cause the exception.
    const auto merge = MergeOf("a\n", "a\n", "a\n");
    EXPECT_THROW(MergeDisplayModel::Create(*merge, {}, -1), ArgumentOutOfRangeException);
}

TEST(MergeRow, CellReadsTheColumnAndItsTextFormNestsTheCells)
{
    // Base and Result stay unset to show that a new row starts with fillers, with kind Lines and
    // with no folded lines.
    MergeRow row;
    row.Chunk = 2;
    row.Ours = MergeCell{MergeCellKind::Ours, QStringLiteral("x"), 4};
    row.Theirs = MergeCell{MergeCellKind::Theirs, QStringLiteral("y"), 5};
    EXPECT_EQ(row.Cell(MergeColumn::Ours), row.Ours);
    EXPECT_EQ(row.Cell(MergeColumn::Base), MergeCell::Filler());
    // A value past the four columns yields the theirs cell instead of failing.
    EXPECT_EQ(row.Cell(static_cast<MergeColumn>(7)), row.Theirs);
    EXPECT_EQ(row.ToString(), "MergeRow { Kind = Lines, Chunk = 2, Ours = MergeCell { Kind = Ours, Text = x, Line = 4 }, "
                              "Base = MergeCell { Kind = Filler, Text = , Line = -1 }, Result = MergeCell { Kind = Filler, Text = , Line = -1 }, "
                              "Theirs = MergeCell { Kind = Theirs, Text = y, Line = 5 }, FoldedLines = 0 }");
}

} // namespace
} // namespace velmor
