/*
 * Drives a document view model over real temporary git clones and checks how it moves between
 * files, reveals lines, names anchors and switches sections. Most tests build a history or a
 * working-tree change through the harness, open a document on it and then act on its commands or
 * methods. Loading a file is asynchronous, so a test settles the event loop before it reads state
 * that depends on a newly selected file. Reveals are watched with a signal spy that is set up
 * before the navigation. Sides are numbered 0 for the old version and 1 for the new one, and line
 * numbers count from zero.
 */
#include "DocumentTestSupport.h"

#include "App/Ui/Command.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;

// Five full lines, each ending in a newline, so the block can be spliced between other lines
// without joining them.
QByteArray Moved()
{
    return "const total = items.reduce((sum, item) => sum + item.price, 0);\n"
           "const taxed = total * (1 + settings.taxRate);\n"
           "const rounded = Math.round(taxed * 100) / 100;\n"
           "log.info(`order ${order.id} costs ${rounded}`);\n"
           "return { total, taxed, rounded };\n";
}

// A block moves from one.js to two.js in the last commit, which is shown.
DocumentViewModel& OpenMoveAcrossFiles(DocumentHarness& harness)
{
    test::TestRepository& repository = harness.Repository;
    repository.WriteFile(QStringLiteral("one.js"), "begin();\n" + Moved() + "finish();\n");
    repository.WriteFile(QStringLiteral("two.js"), "top();\nbottom();\n");
    repository.Commit(QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("one.js"), "begin();\nfinish();\n");
    repository.WriteFile(QStringLiteral("two.js"), "top();\n" + Moved() + "bottom();\n");
    // The commit's return value names the revision to show, so the document compares the second
    // commit with the first and the working tree stays unchanged.
    return harness.Open(ChangeSource::Commit(repository.Commit(QStringLiteral("move"))));
}

TEST(DocumentNavigation, FollowingAMoveIntoAnotherFileRevealsOnceThatFileIsShown)
{
    DocumentHarness harness;
    DocumentViewModel& document = OpenMoveAcrossFiles(harness);
    ASSERT_EQ(*document.DiffPath(), QStringLiteral("one.js"));
    ASSERT_NE(document.Moves(), nullptr);
    ASSERT_FALSE(document.Moves()->empty());
    // Copied, because the list belongs to the document and the navigation below shows another
    // file, while block.To is still needed for the comparison after that.
    const MovedBlock block = document.Moves()->front();
    // The move has to start in the shown file; otherwise the target could be the file already on
    // screen and the wait for loading would not be exercised.
    ASSERT_EQ(block.FromFile, document.MovesFileIndex());

    QSignalSpy reveals(&document, &DocumentViewModel::RevealRequested);
    document.NavigateToMove(block.ToFile, 1, block.To.Start);
    // Nothing yet: the other file is loading.
    EXPECT_EQ(reveals.size(), 0);
    DocumentHarness::SettleAll();
    EXPECT_EQ(harness.SelectedPath(), QStringLiteral("two.js"));
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals.front(), (QVariantList{1, block.To.Start}));

    // Back into the shown file: at once.
    document.NavigateToMove(document.MovesFileIndex(), 0, 2);
    // The spy is not cleared, so its count is cumulative: one reveal from the first navigation and
    // one from this call. The check runs before any settling, which proves the reveal was
    // synchronous.
    ASSERT_EQ(reveals.size(), 2);
    EXPECT_EQ(reveals.back(), (QVariantList{0, 2}));
    // Settling again would bring out a late duplicate, for instance a pending target that had not
    // been dropped after its reveal.
    DocumentHarness::SettleAll();
    EXPECT_EQ(reveals.size(), 2);
}

// Here the move is an uncommitted change inside a single file, so no file has to load and the
// reveal is expected before the event loop runs.
TEST(DocumentNavigation, AMoveWithinTheShownFileRevealsAtOnce)
{
    DocumentHarness harness;
    harness.Repository.WriteFile(QStringLiteral("one.js"), "begin();\n" + Moved() + "middle();\nfinish();\n");
    harness.Repository.Commit(QStringLiteral("first"));
    harness.Repository.WriteFile(QStringLiteral("one.js"), "begin();\nmiddle();\n" + Moved() + "finish();\n");
    DocumentViewModel& document = harness.Open();
    ASSERT_EQ(*document.DiffPath(), QStringLiteral("one.js"));

    QSignalSpy reveals(&document, &DocumentViewModel::RevealRequested);
    document.NavigateToMove(0, 1, 3);
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals.front(), (QVariantList{1, 3}));
}

// The list holds one.js and then two.js. Stepping back from the first or forward from the last
// leaves the selection as it was instead of wrapping round.
TEST(DocumentNavigation, NextAndPreviousFileStopAtTheEnds)
{
    DocumentHarness harness;
    DocumentViewModel& document = OpenMoveAcrossFiles(harness);
    ASSERT_EQ(harness.SelectedPath(), QStringLiteral("one.js"));
    document.PreviousFileCommand()->Execute();
    EXPECT_EQ(harness.SelectedPath(), QStringLiteral("one.js"));
    document.NextFileCommand()->Execute();
    EXPECT_EQ(harness.SelectedPath(), QStringLiteral("two.js"));
    document.NextFileCommand()->Execute();
    EXPECT_EQ(harness.SelectedPath(), QStringLiteral("two.js"));
    // Commands are made once.
    EXPECT_EQ(document.NextFileCommand(), document.NextFileCommand());
}

// A renamed file has a different path on each side, so an anchor must take its path from the side
// it is on: old.txt on the left, new.txt on the right.
TEST(DocumentNavigation, AnAnchorNamesTheVersionOfItsSide)
{
    DocumentHarness harness;
    harness.Repository.WriteFile(QStringLiteral("old.txt"), "one\ntwo\n");
    harness.Repository.Commit(QStringLiteral("first"));
    harness.Repository.Git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
    // Two of the three lines are the old ones, so the pair still reads as a rename with one added
    // line. The later add puts this content into the index, which is what the staged source shows.
    harness.Repository.WriteFile(QStringLiteral("new.txt"), "one\ntwo\nthree\n");
    harness.Repository.WriteFile(QStringLiteral("added.txt"), "added\n");
    harness.Repository.Git({QStringLiteral("add"), QStringLiteral("-A")});
    DocumentViewModel& document = harness.Open(ChangeSource::Staged());

    document.Files()->Select(QStringLiteral("new.txt"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.AnchorFor(1, 1, 2), (ThreadAnchor{QStringLiteral("new.txt"), ThreadSide::Right, 1, 2}));
    EXPECT_EQ(document.AnchorFor(0, 0, 1), (ThreadAnchor{QStringLiteral("old.txt"), ThreadSide::Left, 0, 1}));

    document.Files()->Select(QStringLiteral("added.txt"));
    DocumentHarness::SettleAll();
    // An added file has no old version, so there is nothing on the left to anchor to; the right
    // side still yields an anchor.
    EXPECT_EQ(document.AnchorFor(0, 0, 0), std::nullopt);
    EXPECT_NE(document.AnchorFor(1, 0, 0), std::nullopt);
}

TEST(DocumentNavigation, HistoryOffersNoStagingAndItsFileCommandsDoNothing)
{
    DocumentHarness harness;
    DocumentViewModel& document = OpenMoveAcrossFiles(harness);
    EXPECT_EQ(document.StagingMode(), DiffStagingMode::None);
    test::Await(document.MoveFileAsync());
    test::Await(document.DiscardFileAsync());
    // The porcelain status prints a line per changed path, so empty output shows that neither call
    // touched the index or the working tree.
    EXPECT_EQ(harness.Repository.Git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());
}

TEST(DocumentSections, SuggestionsShowTheThreadsAndClearTheNotice)
{
    DocumentHarness harness;
    DocumentViewModel& document = harness.Open();
    // Suggestions are hidden and another section is chosen first, so both later checks see a
    // change made by the command and not a starting value.
    document.SetShowAiSuggestions(false);
    document.ShowSectionCommand()->Execute(QVariant::fromValue(ReviewSection::Commits));
    EXPECT_EQ(document.Section(), ReviewSection::Commits);
    document.ShowSuggestionsCommand()->Execute();
    EXPECT_TRUE(document.ShowAiSuggestions());
    EXPECT_EQ(document.Section(), ReviewSection::Threads);
    EXPECT_EQ(document.SuggestionsNotice(), std::nullopt);
}

} // namespace
} // namespace velmor
