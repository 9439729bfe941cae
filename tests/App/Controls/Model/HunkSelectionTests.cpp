/*
 * Checks which changed lines belong to a hunk header and which hunk counts as the current one. A
 * single thirty-line diff feeds all tests that need a model; folded with three context lines it
 * has two headers, and unfolded it has none. HeaderRows finds the headers' row indexes in the
 * display model, and these go into HunkSelection as the rows to ask about. Rows are positions in
 * the display, while the expected selections hold zero-based line indexes of the left and right
 * text, so the two must not be mixed up.
 */
#include "App/Controls/Model/HunkSelection.h"
#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

// Thirty lines; left 5 and 8 replaced (their gap is too short to fold, so they share a
// header), left 20 removed, and a line added after left 25.
FileDiffPtr ThreeChanges()
{
    const QStringList left = Numbered(30);
    QStringList right = Replaced(left, {{5, "five"}, {8, "eight"}});
    right.removeAt(20);
    // This must follow the removal: left 25 has moved up to right index 24, so inserting at 25
    // puts the new line straight after it. Left 21 to 25 are then five unchanged lines, few enough
    // for both changes to share a header.
    right.insert(25, QStringLiteral("new"));
    return DiffOf(left, right);
}

DiffDisplayModelPtr Folded(DiffLayout layout, std::optional<std::vector<ThreadRowRequest>> cards = std::nullopt)
{
    return DiffDisplayModel::Create(ThreeChanges(), layout, 3, std::nullopt, std::nullopt, 0, cards, true);
}

std::vector<int> HeaderRows(const DiffDisplayModel& model)
{
    std::vector<int> headers;
    for (int row = 0; row < static_cast<int>(model.Rows().size()); ++row) {
        if (model.Rows()[static_cast<size_t>(row)].IsHunkHeader())
            headers.push_back(row);
    }
    return headers;
}

struct HunkCase
{
    const char* name;
    DiffLayout layout;
    bool withCard;
    std::vector<LineSelection> expected; // per header, in order
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HunkCase& c, std::ostream* os)
{
    *os << c.name;
}

class HunkLinesTest : public ::testing::TestWithParam<HunkCase>
{
};

TEST_P(HunkLinesTest, TakesTheChangedLinesUnderEachHeaderOnly)
{
    const HunkCase& c = GetParam();
    std::optional<std::vector<ThreadRowRequest>> cards;
    if (c.withCard)
        cards = std::vector<ThreadRowRequest>{{QStringLiteral("card"), DiffSide::Right, 5, 2}};
    const DiffDisplayModelPtr model = Folded(c.layout, cards);
    const std::vector<int> headers = HeaderRows(*model);
    // An assertion, because the loop below indexes the expected list by header. On a mismatch the
    // rows are printed to show where the headers fell.
    ASSERT_EQ(headers.size(), c.expected.size()) << DescribeRows(*model).join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < headers.size(); ++i)
        EXPECT_EQ(HunkSelection::HunkLines(*model, headers[i]), c.expected[i]) << "header " << i;
}

const LineSelection FirstHunk{{5, 8}, {5, 8}};
// Left lines come first, then right ones: the removed line is left 20, the added one right 25.
const LineSelection SecondHunk{{20}, {25}};

// The case names become part of the test names, so they have to be distinct and free of blanks.
INSTANTIATE_TEST_SUITE_P(Layouts, HunkLinesTest,
    ::testing::Values(HunkCase{"SideBySide", DiffLayout::SideBySide, false, {FirstHunk, SecondHunk}},
                      HunkCase{"Unified", DiffLayout::Unified, false, {FirstHunk, SecondHunk}},
                      HunkCase{"CardRowsInsideAHunk", DiffLayout::SideBySide, true, {FirstHunk, SecondHunk}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HunkLinesTest, RowsThatAreNotHeadersGiveNothing)
{
    const DiffDisplayModelPtr model = Folded(DiffLayout::SideBySide);
    // One row before the start, one directly under a header and one just past the end.
    for (int row : {-1, HeaderRows(*model).front() + 1, static_cast<int>(model->Rows().size())})
        EXPECT_TRUE(HunkSelection::HunkLines(*model, row).IsEmpty()) << row;
}

TEST(CurrentHunkTest, TheReferenceRowIsTheCaretOrThreeBelowTheTop)
{
    struct Case
    {
        std::optional<int> caret;
        std::optional<int> top;
        int expected;
    };
    // A caret wins over the top row, and a caret on row 0 counts as set. Without a caret, top 10
    // gives 13, and a missing top counts as 0 and gives 3.
    for (const Case& c : {Case{7, 40, 7}, Case{0, std::nullopt, 0}, Case{std::nullopt, 10, 13}, Case{std::nullopt, std::nullopt, 3}})
        EXPECT_EQ(HunkSelection::ReferenceRow(c.caret, c.top), c.expected);
}

TEST(CurrentHunkTest, TheHunkIsTheLastHeaderAtOrAboveTheReferenceElseTheFirst)
{
    const DiffDisplayModelPtr model = Folded(DiffLayout::SideBySide);
    const std::vector<int> headers = HeaderRows(*model);
    ASSERT_EQ(headers.size(), 2u);
    // Reference 0 must lie above the first header, or the fallback to the first hunk would go
    // untested.
    ASSERT_GT(headers.front(), 0) << "the file starts with a fold";
    const int last = static_cast<int>(model->Rows().size()) - 1;
    struct Case
    {
        int reference;
        int expected;
    };
    for (const Case& c : {Case{0, headers[0]}, Case{headers[0], headers[0]}, Case{headers[1] - 1, headers[0]},
                          Case{headers[1], headers[1]}, Case{last, headers[1]}, Case{last + 50, headers[1]}})
        EXPECT_EQ(HunkSelection::HeaderRowFor(*model, c.reference), c.expected) << "reference " << c.reference;
}

TEST(CurrentHunkTest, WithoutHeadersThereIsNoCurrentHunk)
{
    const DiffDisplayModelPtr unfolded =
        DiffDisplayModel::Create(ThreeChanges(), DiffLayout::SideBySide, std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, true);
    // No context count means no folding, and so no header row to find.
    EXPECT_EQ(HunkSelection::HeaderRowFor(*unfolded, 5), std::nullopt);
}

} // namespace
} // namespace velmor::test
