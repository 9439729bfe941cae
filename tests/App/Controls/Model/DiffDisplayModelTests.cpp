// The rows of small real diffs, spelled out row by row with both panes' texts.
#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include "Diffing/MoveDetector.h"
#include "Foundation/ArgumentException.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DescribeRows;
using test::DiffOf;
using test::Numbered;
using test::Replaced;

// Both panes show the fold text, so these appear in the expected left and right texts alike.
const QString Fold2 = QStringLiteral("↕ Expand 2 unchanged lines");
const QString Fold3 = QStringLiteral("↕ Expand 3 unchanged lines");

// One diff with its build options and everything that must come out of it. The order of the fields
// matters: the table below names them in its initializers, and C++ wants those in declaration
// order. A field left out keeps its default.
struct Case
{
    const char* name;
    QStringList left;
    QStringList right;
    // No value and 0 are far apart: without one nothing folds, while 0 folds everything but the
    // changed lines.
    std::optional<int> context;
    DiffLayout layout = DiffLayout::SideBySide;
    // A key opens a fold only if it is the first left line hidden there. With folds at left 0 to 1
    // and 9 to 11, the set {1, 9} opens the second; 1 lies inside the first but does not start it,
    // so that one stays shut.
    std::optional<std::set<int>> expanded;
    // Line -1 stands for the whole file. In the cases below, cards at line -2 or at a line past
    // the end get no rows, and neither does a card that asks for 0 rows.
    std::vector<ThreadRowRequest> cards;
    // Has no effect without a context or without changes, since no header is added then anyway.
    bool withHeaders = true;
    // Written as DescribeRows prints them, left cell before right, with zero-based lines: =
    // unchanged, - removed, + added, ~ moved and a dot for a filler. "fold 9 9 x3 t2" hides 3
    // lines from 9 on both sides and holds 2 cards. H comes before a header's text, whose ranges
    // count from one.
    QStringList rows;
    std::vector<int> hunkStarts;
    // One text per row, fillers and cards being empty. Side by side, the header text stands in the
    // left pane only and the right pane is blank there; inline, both requests give the same text.
    QStringList leftPane;
    QStringList rightPane;
};

// GoogleTest finds this through the namespace of Case and prints the name on a failure. Without
// it, the raw bytes of the struct would be dumped.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

ThreadRowRequest Card(const char* id, DiffSide side, int line, int rows)
{
    return {QString::fromUtf8(id), side, line, rows};
}

QStringList Concat(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList& part : parts)
        all += part;
    return all;
}

// Each line's text is its own zero-based number, so a wrong line in a pane can be seen at once.
// These constants are used by the table below and must stay above it, as globals of one file are
// initialized in the order they are defined.
const QStringList Twelve = Numbered(12);
const QStringList TwelveChanged = Replaced(Twelve, {{5, "5x"}});
// Only the first and last lines are shared, so the diff is one hunk of 3 removed and 5 added
// lines. Side by side that makes 3 paired rows and 2 with a left filler; inline it makes 3 + 5 = 8
// rows. The last line is number 4 on the left and 6 on the right.
const QStringList ThreeForFiveLeft = {"0", "1a", "2a", "3a", "4"};
const QStringList ThreeForFiveRight = {"0", "1b", "2b", "3b", "4b", "5b", "4"};
const QStringList Function = {"void Run()", "{", "    1;", "    2;", "    3;", "    4;", "    5;", "    6;", "    7;", "}"};

const Case Cases[] = {
    {.name = "a file without changes folds into one row and has no header",
     .left = Numbered(6), .right = Numbered(6), .context = 3,
     .rows = {"fold 0 0 x6"},
     .hunkStarts = {},
     .leftPane = {"↕ Expand 6 unchanged lines"}, .rightPane = {"↕ Expand 6 unchanged lines"}},
    {.name = "a one-line file without changes shows its line rather than a fold",
     .left = Numbered(1), .right = Numbered(1), .context = 3,
     .rows = {"=0 =0"},
     .hunkStarts = {},
     .leftPane = {"0"}, .rightPane = {"0"}},
    {.name = "the first gap keeps only trailing context and the last only leading context",
     .left = Twelve, .right = TwelveChanged, .context = 3,
     .rows = {"fold 0 0 x2", "H @@ −3,7 +3,7 @@", "=2 =2", "=3 =3", "=4 =4", "-5 +5", "=6 =6", "=7 =7", "=8 =8", "fold 9 9 x3"},
     .hunkStarts = {5},
     .leftPane = {Fold2, "@@ −3,7 +3,7 @@", "2", "3", "4", "5", "6", "7", "8", Fold3},
     .rightPane = {Fold2, "", "2", "3", "4", "5x", "6", "7", "8", Fold3}},
    {.name = "without context lines every gap folds down to the change",
     .left = Twelve, .right = TwelveChanged, .context = 0,
     .rows = {"fold 0 0 x5", "H @@ −6,1 +6,1 @@", "-5 +5", "fold 6 6 x6"},
     .hunkStarts = {2},
     .leftPane = {"↕ Expand 5 unchanged lines", "@@ −6,1 +6,1 @@", "5", "↕ Expand 6 unchanged lines"},
     .rightPane = {"↕ Expand 5 unchanged lines", "", "5x", "↕ Expand 6 unchanged lines"}},
    {.name = "without headers the same rows stand alone",
     .left = Twelve, .right = TwelveChanged, .context = 3, .withHeaders = false,
     .rows = {"fold 0 0 x2", "=2 =2", "=3 =3", "=4 =4", "-5 +5", "=6 =6", "=7 =7", "=8 =8", "fold 9 9 x3"},
     .hunkStarts = {4},
     .leftPane = {Fold2, "2", "3", "4", "5", "6", "7", "8", Fold3},
     .rightPane = {Fold2, "2", "3", "4", "5x", "6", "7", "8", Fold3}},
    {.name = "without a context nothing folds and no header is added",
     .left = Twelve, .right = TwelveChanged,
     .rows = {"=0 =0", "=1 =1", "=2 =2", "=3 =3", "=4 =4", "-5 +5", "=6 =6", "=7 =7", "=8 =8", "=9 =9", "=10 =10", "=11 =11"},
     .hunkStarts = {5},
     .leftPane = Twelve, .rightPane = TwelveChanged},
    {.name = "an opened fold shows in full, and only its first hidden left line opens it",
     .left = Twelve, .right = TwelveChanged, .context = 3, .expanded = std::set<int>{1, 9},
     .rows = {"fold 0 0 x2", "H @@ −3,10 +3,10 @@", "=2 =2", "=3 =3", "=4 =4", "-5 +5", "=6 =6", "=7 =7", "=8 =8", "=9 =9",
              "=10 =10", "=11 =11"},
     .hunkStarts = {5},
     .leftPane = {Fold2, "@@ −3,10 +3,10 @@", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
     .rightPane = {Fold2, "", "2", "3", "4", "5x", "6", "7", "8", "9", "10", "11"}},
    {.name = "hunks five lines apart share one run under one header",
     .left = Numbered(16), .right = Replaced(Numbered(16), {{4, "4x"}, {10, "10x"}}), .context = 3,
     .rows = {"H @@ −1,14 +1,14 @@", "=0 =0", "=1 =1", "=2 =2", "=3 =3", "-4 +4", "=5 =5", "=6 =6", "=7 =7", "=8 =8", "=9 =9",
              "-10 +10", "=11 =11", "=12 =12", "=13 =13", "fold 14 14 x2"},
     .hunkStarts = {5, 11},
     .leftPane = Concat({{"@@ −1,14 +1,14 @@"}, Numbered(14), {Fold2}}),
     .rightPane = Concat({{""}, Replaced(Numbered(14), {{4, "4x"}, {10, "10x"}}), {Fold2}})},
    {.name = "a gap that would hide a single line shows it",
     .left = Numbered(16), .right = Replaced(Numbered(16), {{4, "4x"}, {12, "12x"}}), .context = 3,
     .rows = {"H @@ −1,16 +1,16 @@", "=0 =0", "=1 =1", "=2 =2", "=3 =3", "-4 +4", "=5 =5", "=6 =6", "=7 =7", "=8 =8", "=9 =9",
              "=10 =10", "=11 =11", "-12 +12", "=13 =13", "=14 =14", "=15 =15"},
     .hunkStarts = {5, 13},
     .leftPane = Concat({{"@@ −1,16 +1,16 @@"}, Numbered(16)}),
     .rightPane = Concat({{""}, Replaced(Numbered(16), {{4, "4x"}, {12, "12x"}})})},
    {.name = "hunks eight lines apart get two headers with a fold of two lines between",
     .left = Numbered(20), .right = Replaced(Numbered(20), {{4, "4x"}, {13, "13x"}}), .context = 3,
     .rows = {"H @@ −1,8 +1,8 @@", "=0 =0", "=1 =1", "=2 =2", "=3 =3", "-4 +4", "=5 =5", "=6 =6", "=7 =7", "fold 8 8 x2",
              "H @@ −11,7 +11,7 @@", "=10 =10", "=11 =11", "=12 =12", "-13 +13", "=14 =14", "=15 =15", "=16 =16", "fold 17 17 x3"},
     .hunkStarts = {5, 14},
     .leftPane = {"@@ −1,8 +1,8 @@", "0", "1", "2", "3", "4", "5", "6", "7", Fold2, "@@ −11,7 +11,7 @@", "10", "11", "12", "13", "14",
                  "15", "16", Fold3},
     .rightPane = {"", "0", "1", "2", "3", "4x", "5", "6", "7", Fold2, "", "10", "11", "12", "13x", "14", "15", "16", Fold3}},
    {.name = "after an insertion at the top the rest folds without leading context",
     .left = Numbered(6), .right = Concat({{"new"}, Numbered(6)}), .context = 3,
     .rows = {"H @@ −0,0 +1,1 @@", ". +0", "fold 0 1 x6"},
     .hunkStarts = {1},
     .leftPane = {"@@ −0,0 +1,1 @@", "", "↕ Expand 6 unchanged lines"},
     .rightPane = {"", "new", "↕ Expand 6 unchanged lines"}},
    {.name = "an insertion at the end counts its leading context in the header",
     .left = Numbered(10), .right = Numbered(12), .context = 3,
     .rows = {"fold 0 0 x7", "H @@ −8,3 +8,5 @@", "=7 =7", "=8 =8", "=9 =9", ". +10", ". +11"},
     .hunkStarts = {5},
     .leftPane = {"↕ Expand 7 unchanged lines", "@@ −8,3 +8,5 @@", "7", "8", "9", "", ""},
     .rightPane = {"↕ Expand 7 unchanged lines", "", "7", "8", "9", "10", "11"}},
    {.name = "an empty left document gives a left range of 0,0",
     .left = {}, .right = Numbered(2), .context = 3,
     .rows = {"H @@ −0,0 +1,2 @@", ". +0", ". +1"},
     .hunkStarts = {1},
     .leftPane = {"@@ −0,0 +1,2 @@", "", ""},
     .rightPane = {"", "0", "1"}},
    {.name = "a header names the declaration above its run",
     .left = Function, .right = Replaced(Function, {{7, "    6x;"}}), .context = 3,
     .rows = {"fold 0 0 x4", "H @@ −5,6 +5,6 @@  void Run()", "=4 =4", "=5 =5", "=6 =6", "-7 +7", "=8 =8", "=9 =9"},
     .hunkStarts = {5},
     .leftPane = {"↕ Expand 4 unchanged lines", "@@ −5,6 +5,6 @@  void Run()", "    3;", "    4;", "    5;", "    6;", "    7;", "}"},
     .rightPane = {"↕ Expand 4 unchanged lines", "", "    3;", "    4;", "    5;", "    6x;", "    7;", "}"}},
    {.name = "side by side, 3 removed and 5 added lines take 5 rows with two left fillers",
     .left = ThreeForFiveLeft, .right = ThreeForFiveRight,
     .rows = {"=0 =0", "-1 +1", "-2 +2", "-3 +3", ". +4", ". +5", "=4 =6"},
     .hunkStarts = {1},
     .leftPane = {"0", "1a", "2a", "3a", "", "", "4"},
     .rightPane = ThreeForFiveRight},
    {.name = "inline, the same hunk takes 8 rows with the removed lines first",
     .left = ThreeForFiveLeft, .right = ThreeForFiveRight, .layout = DiffLayout::Unified,
     .rows = {"=0 =0", "-1 .", "-2 .", "-3 .", ". +1", ". +2", ". +3", ". +4", ". +5", "=4 =6"},
     .hunkStarts = {1},
     .leftPane = {"0", "1a", "2a", "3a", "1b", "2b", "3b", "4b", "5b", "4"},
     .rightPane = {"0", "1a", "2a", "3a", "1b", "2b", "3b", "4b", "5b", "4"}},
    {.name = "cards: file-level ones first, then below their lines, left before right, each line's in list order",
     .left = ThreeForFiveLeft, .right = ThreeForFiveRight,
     .cards = {Card("b", DiffSide::Right, 1, 1), Card("a", DiffSide::Left, 1, 2), Card("c", DiffSide::Right, 1, 1),
               Card("z", DiffSide::Left, 4, 1), Card("file-r", DiffSide::Right, -1, 1), Card("file-l", DiffSide::Left, -1, 1),
               Card("no rows", DiffSide::Left, 0, 0), Card("beyond", DiffSide::Right, 7, 1), Card("before", DiffSide::Left, -2, 1)},
     .rows = {"card file-l", "card file-r", "=0 =0", "-1 +1", "card a", "card a", "card b", "card c", "-2 +2", "-3 +3", ". +4", ". +5",
              "=4 =6", "card z"},
     .hunkStarts = {3},
     .leftPane = {"", "", "0", "1a", "", "", "", "", "2a", "3a", "", "", "4", ""},
     .rightPane = {"", "", "0", "1b", "", "", "", "", "2b", "3b", "4b", "5b", "4", ""}},
    {.name = "inline, a card follows the row of its own line",
     .left = ThreeForFiveLeft, .right = ThreeForFiveRight, .layout = DiffLayout::Unified,
     .cards = {Card("r1", DiffSide::Right, 1, 1), Card("l1", DiffSide::Left, 1, 1)},
     .rows = {"=0 =0", "-1 .", "card l1", "-2 .", "-3 .", ". +1", "card r1", ". +2", ". +3", ". +4", ". +5", "=4 =6"},
     .hunkStarts = {1},
     .leftPane = {"0", "1a", "", "2a", "3a", "1b", "", "2b", "3b", "4b", "5b", "4"},
     .rightPane = {"0", "1a", "", "2a", "3a", "1b", "", "2b", "3b", "4b", "5b", "4"}},
    {.name = "cards on folded lines are counted on their fold and get no rows",
     .left = Twelve, .right = TwelveChanged, .context = 3,
     .cards = {Card("t1", DiffSide::Left, 0, 2), Card("t2", DiffSide::Right, 10, 1), Card("t3", DiffSide::Left, 11, 1),
               Card("v", DiffSide::Right, 3, 1)},
     .rows = {"fold 0 0 x2 t1", "H @@ −3,7 +3,7 @@", "=2 =2", "=3 =3", "card v", "=4 =4", "-5 +5", "=6 =6", "=7 =7", "=8 =8",
              "fold 9 9 x3 t2"},
     .hunkStarts = {6},
     .leftPane = {"↕ Expand 2 unchanged lines · 1 comment", "@@ −3,7 +3,7 @@", "2", "3", "", "4", "5", "6", "7", "8",
                  "↕ Expand 3 unchanged lines · 2 comments"},
     .rightPane = {"↕ Expand 2 unchanged lines · 1 comment", "", "2", "3", "", "4", "5x", "6", "7", "8",
                   "↕ Expand 3 unchanged lines · 2 comments"}},
    {.name = "a file-level card above a leading fold gets an empty header of its own",
     .left = Twelve, .right = TwelveChanged, .context = 3, .cards = {Card("f", DiffSide::Left, -1, 1)},
     .rows = {"H @@ −0,0 +0,0 @@", "card f", "fold 0 0 x2", "H @@ −3,7 +3,7 @@", "=2 =2", "=3 =3", "=4 =4", "-5 +5", "=6 =6", "=7 =7",
              "=8 =8", "fold 9 9 x3"},
     .hunkStarts = {7},
     .leftPane = {"@@ −0,0 +0,0 @@", "", Fold2, "@@ −3,7 +3,7 @@", "2", "3", "4", "5", "6", "7", "8", Fold3},
     .rightPane = {"", "", Fold2, "", "2", "3", "4", "5x", "6", "7", "8", Fold3}},
    {.name = "inline, the one pane shows the header text",
     .left = Twelve, .right = TwelveChanged, .context = 3, .layout = DiffLayout::Unified,
     .rows = {"fold 0 0 x2", "H @@ −3,7 +3,7 @@", "=2 =2", "=3 =3", "=4 =4", "-5 .", ". +5", "=6 =6", "=7 =7", "=8 =8", "fold 9 9 x3"},
     .hunkStarts = {5},
     .leftPane = {Fold2, "@@ −3,7 +3,7 @@", "2", "3", "4", "5", "5x", "6", "7", "8", Fold3},
     .rightPane = {Fold2, "@@ −3,7 +3,7 @@", "2", "3", "4", "5", "5x", "6", "7", "8", Fold3}},
};

class DiffDisplayModelTest : public testing::TestWithParam<Case>
{
};

// Builds each case without moves, so changed lines appear as plain removals and additions.
TEST_P(DiffDisplayModelTest, BuildsTheRowsAndPanesOfTheDiff)
{
    const Case& c = GetParam();
    const FileDiffPtr diff = DiffOf(c.left, c.right);
    const DiffDisplayModelPtr model = DiffDisplayModel::Create(diff, c.layout, c.context, c.expanded, std::nullopt, 0,
                                                               c.cards.empty() ? std::nullopt : std::optional(c.cards), c.withHeaders);
    // Compares pointers: the model has to keep the diff it was given, not a copy.
    EXPECT_EQ(model->Diff(), diff);
    EXPECT_EQ(model->Layout(), c.layout);
    EXPECT_EQ(DescribeRows(*model), c.rows);
    EXPECT_EQ(model->HunkStarts(), c.hunkStarts);
    EXPECT_EQ(model->BuildText(false), c.leftPane.join(QLatin1Char('\n')));
    EXPECT_EQ(model->BuildText(true), c.rightPane.join(QLatin1Char('\n')));
    // Side by side, each pane resolves to its own side and its own cell, even on folds, headers
    // and cards. Inline rows choose a side by what they show, which a test of its own spells out.
    if (c.layout == DiffLayout::SideBySide) {
        for (int i = 0; i < static_cast<int>(model->Rows().size()); ++i) {
            const DisplayRow& row = model->Rows()[static_cast<size_t>(i)];
            EXPECT_EQ(model->Resolve(i, false), (ResolvedCell{DiffSide::Left, row.Left.Kind, row.Left.Line})) << i;
            EXPECT_EQ(model->Resolve(i, true), (ResolvedCell{DiffSide::Right, row.Right.Kind, row.Right.Line})) << i;
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so each other byte turns
// into an underscore. Two case names that differ only in punctuation would then clash, so they
// have to differ in more than that.
INSTANTIATE_TEST_SUITE_P(Cases, DiffDisplayModelTest, testing::ValuesIn(Cases), [](const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// One inline pane shows lines of both documents, so the row itself has to say which side its text
// comes from.
TEST(DiffDisplayModelResolveTest, InlineRowsResolveToTheLineTheyShow)
{
    const DiffDisplayModelPtr model =
        DiffDisplayModel::Create(DiffOf(Twelve, TwelveChanged), DiffLayout::Unified, 3, std::nullopt, std::nullopt, 0,
                                 std::vector{Card("c", DiffSide::Left, 5, 1)}, true);
    // Unchanged rows and folds resolve to the right document, a removed line to the left. Headers
    // and cards show no document line and give left with line -1. The change takes two rows here,
    // left 5 and right 5, with the card under the removed one to which it is anchored.
    const std::vector<ResolvedCell> expected = {
        {DiffSide::Right, DiffLineKind::Collapsed, 0}, {DiffSide::Left, DiffLineKind::Hunk, -1},
        {DiffSide::Right, DiffLineKind::Unchanged, 2}, {DiffSide::Right, DiffLineKind::Unchanged, 3},
        {DiffSide::Right, DiffLineKind::Unchanged, 4}, {DiffSide::Left, DiffLineKind::Removed, 5},
        {DiffSide::Left, DiffLineKind::Thread, -1},    {DiffSide::Right, DiffLineKind::Added, 5},
        {DiffSide::Right, DiffLineKind::Unchanged, 6}, {DiffSide::Right, DiffLineKind::Unchanged, 7},
        {DiffSide::Right, DiffLineKind::Unchanged, 8}, {DiffSide::Right, DiffLineKind::Collapsed, 9},
    };
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(model->Rows().size(), expected.size());
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        // The one inline pane resolves the same whichever pane flag it passes.
        EXPECT_EQ(model->Resolve(i, true), expected[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(model->Resolve(i, false), expected[static_cast<size_t>(i)]) << i;
    }
    // Valid rows end at size - 1, so the first index past the end must already throw, as must -1.
    EXPECT_THROW(model->Resolve(static_cast<int>(expected.size()), true), ArgumentOutOfRangeException);
    EXPECT_THROW(model->Resolve(-1, true), ArgumentOutOfRangeException);
}

TEST(DiffDisplayModelMovesTest, MovedLinesAreMarkedOnlyOnTheSidesOfThisFile)
{
    const QStringList block = {"alpha beta gamma", "delta epsilon zeta", "eta theta iota"};
    // Within one file: the block goes from the top to the bottom.
    const FileDiffPtr within = DiffOf(Concat({block, Numbered(10)}), Concat({Numbered(10), block}));
    const std::vector<MovedBlock> withinMoves = MoveDetector::Detect(std::span<const FileDiffPtr>(&within, 1));
    ASSERT_EQ(withinMoves, (std::vector{MovedBlock{0, LineRange(0, 3), 0, LineRange(10, 3)}}));
    const DiffDisplayModelPtr model =
        DiffDisplayModel::Create(within, DiffLayout::SideBySide, std::nullopt, std::nullopt, withinMoves, 0, std::nullopt, true);
    // The moved lines keep rows with a filler opposite, as a plain removal or addition would; only
    // their kind changes.
    EXPECT_EQ(DescribeRows(*model), (QStringList{"~0 .", "~1 .", "~2 .", "=3 =0", "=4 =1", "=5 =2", "=6 =3", "=7 =4", "=8 =5", "=9 =6",
                                                 "=10 =7", "=11 =8", "=12 =9", ". ~10", ". ~11", ". ~12"}));

    // Across files: the first file loses the block (and gains other lines where the block
    // lands in the second file), the second gains it.
    const FileDiffPtr source = DiffOf(Concat({block, Numbered(5)}), Concat({Numbered(5), {"x1", "x2", "x3"}}));
    const FileDiffPtr target = DiffOf(Numbered(5), Concat({Numbered(5), block}));
    const std::vector<FileDiffPtr> diffs = {source, target};
    // The file numbers in a block are positions in this list: 0 is source and 1 is target.
    const std::vector<MovedBlock> moves = MoveDetector::Detect(diffs);
    ASSERT_EQ(moves, (std::vector{MovedBlock{0, LineRange(0, 3), 1, LineRange(5, 3)}}));
    const QStringList sourceRows = {"~0 .", "~1 .", "~2 .", "=3 =0", "=4 =1", "=5 =2", "=6 =3", "=7 =4", ". +5", ". +6", ". +7"};
    EXPECT_EQ(DescribeRows(*DiffDisplayModel::Create(source, DiffLayout::SideBySide, std::nullopt, std::nullopt, moves, 0, std::nullopt, true)),
              sourceRows);
    // Built for file 1, so only the block's right range applies and the added lines are marked.
    EXPECT_EQ(DescribeRows(*DiffDisplayModel::Create(target, DiffLayout::SideBySide, std::nullopt, std::nullopt, moves, 1, std::nullopt, true)),
              (QStringList{"=0 =0", "=1 =1", "=2 =2", "=3 =3", "=4 =4", ". ~5", ". ~6", ". ~7"}));
    // Blocks reaching past the document are clipped to it.
    const std::vector<MovedBlock> beyond = {{0, LineRange(7, 50), 0, LineRange(6, 50)}, {0, LineRange(1000, 3), 0, LineRange(1000, 3)}};
    EXPECT_EQ(DescribeRows(*DiffDisplayModel::Create(source, DiffLayout::SideBySide, std::nullopt, std::nullopt, beyond, 0, std::nullopt, true)),
              (QStringList{"-0 .", "-1 .", "-2 .", "=3 =0", "=4 =1", "=5 =2", "=6 =3", "=7 =4", ". +5", ". ~6", ". ~7"}));
}

TEST(DiffDisplayModelInputTest, NegativeCountsAreRefusedAndBinaryDiffsHaveNoRows)
{
    const FileDiffPtr diff = DiffOf(Twelve, TwelveChanged);
    // Caught by hand because the parameter name is checked too, which EXPECT_THROW alone cannot
    // do. The failure line is reached only when nothing was thrown.
    try {
        DiffDisplayModel::Create(diff, DiffLayout::SideBySide, -1, std::nullopt, std::nullopt, 0, std::nullopt, true);
        ADD_FAILURE() << "a negative context was accepted";
    } catch (const ArgumentOutOfRangeException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("context"));
    }
    try {
        DiffDisplayModel::Create(diff, DiffLayout::SideBySide, 3, std::nullopt, std::nullopt, 0,
                                 std::vector{Card("ok", DiffSide::Left, 1, 1), Card("bad", DiffSide::Right, 2, -1)}, true);
        ADD_FAILURE() << "a negative row count was accepted";
    } catch (const ArgumentOutOfRangeException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("requests"));
        EXPECT_EQ(failure.Message(), QStringLiteral("The card \"bad\" cannot take a negative number of rows (-1)."));
    }
    EXPECT_THROW(DiffDisplayModel::Create(nullptr, DiffLayout::SideBySide, 3, std::nullopt, std::nullopt, 0, std::nullopt, true),
                 ArgumentNullException);

    // The explicit length keeps the zero byte and what follows; without it the array would end
    // after the "a". That byte is what makes the content binary, which the next line makes sure
    // of.
    const FileDiffPtr binary = TextDiffer::Diff(TextDecoder::Decode(QByteArray("a\0b\n", 4)), test::LinesDocument({"a"}));
    ASSERT_TRUE(binary->IsBinary());
    const DiffDisplayModelPtr model = DiffDisplayModel::Create(binary, DiffLayout::SideBySide, 3, std::nullopt, std::nullopt, 0,
                                                               std::vector{Card("file", DiffSide::Left, -1, 2)}, true);
    EXPECT_TRUE(model->Rows().empty());
    EXPECT_TRUE(model->HunkStarts().empty());
    EXPECT_EQ(model->BuildText(false), QString());
}

// Starts are stored zero-based and written from one, except that an empty range keeps its stored
// number, as unified diffs do. So {5, 0, 4, 1} reads −5,0 on the left, unchanged, and 4 + 1 = 5 on
// the right.
TEST(HunkHeaderTest, RangesCountFromOneExceptEmptyOnes)
{
    struct Row
    {
        HunkHeader header;
        QString text;
    };
    const Row rows[] = {
        {{9, 7, 9, 9, std::nullopt}, QStringLiteral("@@ −10,7 +10,9 @@")},
        {{5, 0, 4, 1, std::nullopt}, QStringLiteral("@@ −5,0 +5,1 @@")},
        {{0, 0, 0, 0, std::nullopt}, QStringLiteral("@@ −0,0 +0,0 @@")},
        {{2, 3, 2, 0, QStringLiteral("class Store")}, QStringLiteral("@@ −3,3 +2,0 @@  class Store")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.header.Text(), row.text);
        // The context is set off by two spaces, so the ranges are the text up to there. A header
        // without context has no such gap, and its ranges are the whole text.
        EXPECT_EQ(row.header.Ranges(), row.text.section(QStringLiteral("  "), 0, 0));
    }
    // Unlike the text, this form prints the stored numbers as they are, so a start of 1 stays 1.
    EXPECT_EQ((HunkHeader{1, 2, 3, 4, QStringLiteral("f()")}).ToString(),
              QStringLiteral("HunkHeader { LeftStart = 1, LeftCount = 2, RightStart = 3, RightCount = 4, Context = f() }"));
    EXPECT_EQ((DisplayCell{DiffLineKind::Moved, 4}).ToString(), QStringLiteral("DisplayCell { Kind = Moved, Line = 4 }"));
    EXPECT_EQ((ThreadRowRequest{QStringLiteral("t"), DiffSide::Right, -1, 3}).ToString(),
              QStringLiteral("ThreadRowRequest { Id = t, Side = Right, Line = -1, Rows = 3 }"));
}

} // namespace
} // namespace velmor
