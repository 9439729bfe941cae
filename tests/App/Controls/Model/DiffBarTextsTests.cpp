/*
 * Checks, mostly by table, the texts shown above a diff and the rules that decide which staging
 * requests go through and which lines they act on. Each check passes plain values to a static
 * function and compares what comes back, so the tests share no state and can run in any order. The
 * staging mode ties the two halves together: it picks the hint text and also the actions that are
 * let through.
 */
#include "App/Controls/Model/DiffBarTexts.h"
#include "App/Controls/Model/StagingRequestRules.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(DiffBarTextsTest, SplitsThePathAfterItsLastSlash)
{
    using Parts = DiffBarTexts::PathParts;
    EXPECT_EQ(DiffBarTexts::SplitPath(QStringLiteral("src/a/b.txt")), (Parts{QStringLiteral("src/a/"), QStringLiteral("b.txt")}));
    // With no slash the whole path is the name. The slash stays with the directory part, so
    // joining both parts gives the input back.
    EXPECT_EQ(DiffBarTexts::SplitPath(QStringLiteral("README")), (Parts{QString(), QStringLiteral("README")}));
    EXPECT_EQ(DiffBarTexts::SplitPath(QStringLiteral("dir/")), (Parts{QStringLiteral("dir/"), QString()}));
    EXPECT_EQ(DiffBarTexts::SplitPath(std::nullopt), Parts{});
}

TEST(DiffBarTextsTest, HeaderCountsAndChipsUseTheSingularExactlyForOne)
{
    struct Case
    {
        QString actual;
        const char* expected;
    };
    // Zero is handled in two ways: a line count still shows it, while a comment summary drops the
    // part that is zero and is empty when both are.
    const Case cases[] = {
        {DiffBarTexts::Added(12), "+12"},
        {DiffBarTexts::Removed(3), "\u22123"},
        {DiffBarTexts::Removed(0), "\u22120"},
        {DiffBarTexts::MovedChip(1), "1 moved line"},
        {DiffBarTexts::MovedChip(2), "2 moved lines"},
        {DiffBarTexts::SinceReviewChip(1), "1 line new since your review"},
        {DiffBarTexts::SinceReviewChip(4), "4 lines new since your review"},
        {DiffBarTexts::CommentSummary(2, 1), "2 threads · 1 outdated"},
        {DiffBarTexts::CommentSummary(1, 0), "1 thread"},
        {DiffBarTexts::CommentSummary(0, 3), "3 outdated"},
        {DiffBarTexts::CommentSummary(0, 0), ""},
        {DiffBarTexts::CommentSummaryToolTip(1), "Outdated threads are on lines this comparison does not have; the Threads section lists them."},
        {DiffBarTexts::CommentSummaryToolTip(0), ""},
        {DiffBarTexts::StagingCount(1), "1 line selected"},
        {DiffBarTexts::StagingCount(3), "3 lines selected"},
        {DiffBarTexts::StagingHint(DiffStagingMode::Unstaged), "The rest of each hunk stays unstaged"},
        {DiffBarTexts::StagingHint(DiffStagingMode::Staged), "The rest of each hunk stays staged"},
    };
    // The expected texts hold characters outside ASCII, such as the minus sign U+2212, so they
    // have to be decoded as UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST(StagingRequestRulesTest, EachModeLetsThroughOnlyTheActionsThatFitIt)
{
    struct Case
    {
        DiffStagingMode mode;
        StagingAction action;
        bool fits;
    };
    const Case cases[] = {
        {DiffStagingMode::Unstaged, StagingAction::Stage, true},    {DiffStagingMode::Unstaged, StagingAction::Discard, true},
        {DiffStagingMode::Unstaged, StagingAction::Unstage, false}, {DiffStagingMode::Staged, StagingAction::Unstage, true},
        {DiffStagingMode::Staged, StagingAction::Stage, false},     {DiffStagingMode::Staged, StagingAction::Discard, false},
        {DiffStagingMode::None, StagingAction::Stage, false},       {DiffStagingMode::None, StagingAction::Unstage, false},
        {DiffStagingMode::None, StagingAction::Discard, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StagingRequestRules::Fits(c.mode, c.action), c.fits) << static_cast<int>(c.mode) << " " << static_cast<int>(c.action);
}

TEST(StagingRequestRulesTest, PickedLinesWinOverTheCurrentHunkAndNothingEmptyIsChosen)
{
    const LineSelection picked{{4}, {}};
    const LineSelection hunk{{1, 2}, {1}};
    EXPECT_EQ(StagingRequestRules::Choose(picked, hunk), picked);
    EXPECT_EQ(StagingRequestRules::Choose({}, hunk), hunk);
    // A hunk without lines counts like no hunk: the answer is no selection, not an empty one.
    EXPECT_EQ(StagingRequestRules::Choose({}, LineSelection{}), std::nullopt);
    EXPECT_EQ(StagingRequestRules::Choose({}, std::nullopt), std::nullopt);
}

} // namespace
} // namespace velmor
