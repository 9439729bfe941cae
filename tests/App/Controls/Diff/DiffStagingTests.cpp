// The file header, the staging bar and the hunk buttons of the diff control, offscreen;
// staging requests applied by the landed line staging to real repositories.
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffStagingBar.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/HunkSelection.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Platform/AppTheme.h"
#include "App/Themes/ResourceKeys.h"
#include "Review/LocalStaging.h"
#include "Review/StagingBench.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

using test::Await;
using test::DiffOf;
using test::Lines;

// One raised StagingRequested signal, kept so that tests can check the order, the lines and the
// action.
struct Request
{
    LineSelection Lines;
    StagingAction Action;
};

class DiffStagingTest : public ::testing::Test
{
protected:
    // The view is shown at once because several tests ask isVisible(), which is false for children
    // of a hidden window. Every staging signal lands in `requests` in the order it was raised.
    DiffStagingTest()
        : theme(std::make_unique<AppTheme>(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)))
        , view(std::make_unique<DiffView>(theme->Registry()))
    {
        // A fixed theme keeps the colour checks independent of the system's setting.
        theme->SetPreference(ThemePreference::Light);
        view->resize(900, 600);
        view->show();
        QObject::connect(view.get(), &DiffView::StagingRequested, [this](LineSelection lines, StagingAction action) {
            requests.push_back({std::move(lines), action});
        });
    }

    // Finds a descendant by object name and expects exactly one. When there is none it records a
    // failure and returns null.
    template <typename T>
    T* Named(const char* name) const
    {
        const QList<T*> found = view->findChildren<T*>(QString::fromLatin1(name));
        EXPECT_EQ(found.size(), 1) << name;
        return found.isEmpty() ? nullptr : found.front();
    }

    QColor Pixel(const QWidget& widget, QPoint at) const
    {
        // Grabs the whole view rather than the widget, so that whatever lies behind a translucent
        // or rounded widget is in the pixel too. The point is given in the widget's own
        // coordinates.
        return view->grab().toImage().pixelColor(widget.mapTo(view.get(), at));
    }

    std::vector<HunkActionBar*> Bars(size_t pane) const
    {
        std::vector<HunkActionBar*> bars;
        // The pane hands out guarded pointers, which turn null when a bar is deleted; those are
        // left out.
        for (const QPointer<HunkActionBar>& bar : view->Panes().at(pane)->HunkActions()) {
            if (bar)
                bars.push_back(bar);
        }
        return bars;
    }

    // The hunk bars of the last pane after an unstaged diff of two hunks is shown.
    std::vector<HunkActionBar*> ShowTwoUnstagedHunks();

    static QStringList ButtonNames(HunkActionBar& bar)
    {
        QStringList names;
        for (const QPushButton* button : bar.Buttons())
            names.append(button->objectName());
        return names;
    }

    // Members are destroyed in reverse order, so the view goes before the theme whose registry it
    // was built on.
    std::unique_ptr<AppTheme> theme;
    std::unique_ptr<DiffView> view;
    std::vector<Request> requests;
};

// Forty lines with lines 5 and 30 edited: two hunks far enough apart for two headers.
FileDiffPtr TwoHunks()
{
    QStringList right = Lines(40);
    right[5] = QStringLiteral("five, edited");
    right[30] = QStringLiteral("thirty, edited");
    return DiffOf(Lines(40), right);
}

std::vector<HunkActionBar*> DiffStagingTest::ShowTwoUnstagedHunks()
{
    // Mode and path are set before the diff, and the settling lets the posted rebuild run, since
    // the bars exist only after it.
    view->SetStagingMode(DiffStagingMode::Unstaged);
    view->SetFilePath(QStringLiteral("a.txt"));
    view->SetDiff(TwoHunks());
    test::SettleView();
    return Bars(1);
}

TEST_F(DiffStagingTest, TheHeaderShowsItsTextsAndPaintsItsChipsFromTheRegistry)
{
    view->SetFilePath(QStringLiteral("src/a/b.txt"));
    view->SetDiff(TwoHunks());
    test::SettleView();
    // Overrides what the diff itself gave the header. After the path and the line counts come 1
    // moved line, 3 lines new since the review, 2 threads of which 1 is outdated, then the flags:
    // the viewed box is offered and checked, commenting on the file is not.
    view->Header().Show({QStringLiteral("src/a/b.txt"), 2, 2, 1, 3, 2, 1, true, true, false});
    test::SettleView();
    EXPECT_EQ(Named<ElidedLabel>("Folder")->Text(), QStringLiteral("src/a/"));
    EXPECT_EQ(Named<QLabel>("FileName")->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(Named<QLabel>("FileName")->font().weight(), QFont::DemiBold);
    EXPECT_EQ(Named<ElidedLabel>("Folder")->palette().color(QPalette::WindowText), theme->Registry().Color(ResourceKeys::DiffDimForeground));
    EXPECT_EQ(Named<QLabel>("AddedCount")->palette().color(QPalette::WindowText), theme->Registry().Color(ResourceKeys::DiffAddedForeground));
    EXPECT_EQ(Named<QLabel>("CommentCount")->text(), QStringLiteral("2 threads · 1 outdated"));
    EXPECT_FALSE(Named<QWidget>("CommentSummary")->toolTip().isEmpty());
    EXPECT_FALSE(Named<QPushButton>("CommentOnFile")->isVisible());
    EXPECT_TRUE(Named<QCheckBox>("Viewed")->isChecked());

    const Pill* moved = Named<Pill>("MovedChip");
    const Pill* since = Named<Pill>("SinceReviewChip");
    ASSERT_TRUE(moved->isVisible() && since->isVisible());
    EXPECT_EQ(moved->Text(), QStringLiteral("1 moved line"));
    EXPECT_EQ(since->Text(), QStringLiteral("3 lines new since your review"));
    // Inside the round end, left of the text.
    const QPoint fill(5, moved->height() / 2);
    EXPECT_EQ(Pixel(*moved, fill), theme->Registry().Color(ResourceKeys::DiffMovedChipBackground));
    EXPECT_EQ(Pixel(*since, fill), theme->Registry().Color(ResourceKeys::DiffSinceReviewChipBackground));
    // The separator darkens the bottom line of the bar.
    const DiffFileHeader& header = view->Header();
    // Compares the last pixel row with one two rows higher, so the test does not depend on the
    // separator's exact colour.
    EXPECT_LT(Pixel(header, {header.width() / 2, header.height() - 1}).lightness(), Pixel(header, {header.width() / 2, header.height() - 3}).lightness());

    // A path without a slash has an empty folder, and counts of zero hide their chips. The box is
    // hidden as well, as it is no longer offered.
    view->Header().Show({QStringLiteral("README"), 0, 0, 0, 0, 0, 0, false, false, false});
    EXPECT_EQ(Named<ElidedLabel>("Folder")->Text(), QString());
    EXPECT_EQ(Named<QLabel>("FileName")->text(), QStringLiteral("README"));
    EXPECT_FALSE(moved->isVisible() || since->isVisible() || Named<QWidget>("CommentSummary")->isVisible() || Named<QCheckBox>("Viewed")->isVisible());
}

TEST_F(DiffStagingTest, ViewedWritesIsViewedAndCommentOnFileStartsAFileComposer)
{
    std::vector<DiffInlineItemPtr> built;
    // The source is given the inline items of the diff; the test keeps them and returns no cards,
    // so the composer can be checked without any card widget.
    view->SetCardSource([&built](const FileDiffPtr&, const DiffInlineItemList& items) {
        built = items;
        return std::vector<InlineCard*>();
    });
    view->SetCanMarkViewed(true);
    view->SetFilePath(QStringLiteral("a.txt"));
    view->SetDiff(TwoHunks());
    test::SettleView();
    QSignalSpy viewed(view.get(), &DiffView::IsViewedChanged);
    // The click lands 6 pixels from the left, on the box itself rather than in the empty part of
    // the widget.
    QTest::mouseClick(Named<QCheckBox>("Viewed"), Qt::LeftButton, {}, QPoint(6, Named<QCheckBox>("Viewed")->height() / 2));
    EXPECT_TRUE(view->IsViewed());
    ASSERT_EQ(viewed.size(), 1);
    // The binding also runs the other way: setting the property unchecks the box.
    view->SetIsViewed(false);
    EXPECT_FALSE(Named<QCheckBox>("Viewed")->isChecked());

    // Without a host nothing can be written.
    view->SetCanComment(true);
    // Being allowed to comment is not enough; the request is turned down until a host is set.
    EXPECT_FALSE(view->StartFileComment());
    test::FakeCommentHost host;
    view->SetCommentHost(&host);
    // Rebuilds here and now, so the button can be checked without settling the view first.
    view->Rebuild(true);
    ASSERT_TRUE(Named<QPushButton>("CommentOnFile")->isVisible());
    QTest::mouseClick(Named<QPushButton>("CommentOnFile"), Qt::LeftButton);
    ASSERT_EQ(built.size(), 1u);
    const auto* composer = dynamic_cast<const DiffComposerItem*>(built.front().get());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->Id, DiffComposerItem::NewId);
    EXPECT_EQ(composer->Side, DiffSide::Right);
    // -1 stands for no line, which is what makes this a comment on the file and not on its first
    // line, 0.
    EXPECT_EQ(composer->Line, -1);
    EXPECT_EQ(composer->FirstLine, -1);
}

TEST_F(DiffStagingTest, TheStagingBarShowsTheCountAndTheActionsOfItsMode)
{
    struct Case
    {
        int count;
        DiffStagingMode mode;
        bool visible;
        QStringList buttons;
        const char* countText;
    };
    // The bar needs both a mode and at least one picked line; the first two cases lack one each.
    // Its count text is updated even while it is hidden, and "line" is singular for exactly 1.
    const Case cases[] = {
        {3, DiffStagingMode::None, false, {}, "3 lines selected"},
        {0, DiffStagingMode::Unstaged, false, {}, "0 lines selected"},
        {1, DiffStagingMode::Staged, true, {"Clear", "UnstageLines"}, "1 line selected"},
        {2, DiffStagingMode::Unstaged, true, {"Clear", "DiscardLines", "StageLines"}, "2 lines selected"},
    };
    DiffStagingBar& bar = view->StagingBar();
    for (const Case& c : cases) {
        bar.Show(c.count, c.mode);
        EXPECT_EQ(bar.isVisible(), c.visible) << c.countText;
        EXPECT_EQ(Named<QLabel>("StagingCount")->text(), QString::fromUtf8(c.countText));
        if (!c.visible)
            continue;
        QStringList shown;
        for (const QPushButton* button : bar.findChildren<QPushButton*>()) {
            // The bar has buttons for the other modes too and merely hides them, so visibility
            // decides which ones count.
            if (button->isVisible())
                shown.append(button->objectName());
        }
        EXPECT_EQ(shown, c.buttons) << c.countText;
    }
    test::SettleView();
    // "Stage lines" is a primary button: the accent fills it.
    const QPushButton* stage = Named<QPushButton>("StageLines");
    EXPECT_EQ(Pixel(*stage, {4, stage->height() / 2}), theme->Registry().Color(ResourceKeys::AccentBrush));
    EXPECT_EQ(Named<QLabel>("StagingHint")->text(), QStringLiteral("The rest of each hunk stays unstaged"));
}

// Bars belong to the last pane, which is the right one side by side and the single one in the
// unified layout. Changing layout, mode and diff on the same view also checks that the old bars
// are replaced.
TEST_F(DiffStagingTest, HunkBarsOfferTheModesActionsAtTheRightEndOfTheirHeadersInTheLastPane)
{
    struct Case
    {
        DiffStagingMode mode;
        DiffLayout layout;
        QStringList buttons;
    };
    const Case cases[] = {
        {DiffStagingMode::Unstaged, DiffLayout::SideBySide, {"DiscardHunk", "StageHunk"}},
        {DiffStagingMode::Staged, DiffLayout::SideBySide, {"UnstageHunk"}},
        {DiffStagingMode::Unstaged, DiffLayout::Unified, {"DiscardHunk", "StageHunk"}},
        {DiffStagingMode::None, DiffLayout::SideBySide, {}},
    };
    for (const Case& c : cases) {
        view->SetLayout(c.layout);
        view->SetStagingMode(c.mode);
        view->SetFilePath(QStringLiteral("a.txt"));
        view->SetDiff(TwoHunks());
        test::SettleView();
        const size_t last = view->Panes().size() - 1;
        if (last == 1) {
            EXPECT_TRUE(Bars(0).empty());
        }
        const std::vector<HunkActionBar*> bars = Bars(last);
        // TwoHunks gives two headers and so two bars, or none when the mode offers no action.
        ASSERT_EQ(bars.size(), c.buttons.isEmpty() ? 0u : 2u) << static_cast<int>(c.mode);
        const RowTextArea& editor = view->Panes()[last]->Editor();
        for (HunkActionBar* bar : bars) {
            EXPECT_EQ(ButtonNames(*bar), c.buttons);
            EXPECT_TRUE(view->Model()->Rows()[static_cast<size_t>(bar->HeaderRow())].IsHunkHeader());
            EXPECT_EQ(bar->Lines(), view->HunkLines(bar->HeaderRow()));
            // right() is the last pixel inside the widget, so 1 is added to get its outer edge
            // before comparing with the margin.
            EXPECT_EQ(bar->geometry().right() + 1, editor.viewport()->width() - DiffPane::HunkBarMargin);
            // Vertically centred on the row.
            EXPECT_EQ(bar->y(), editor.VisualTop(bar->HeaderRow()) - editor.ScrollOffset().y() + (editor.LineHeight() - bar->height()) / 2);
            // Buttons are 2 pixels lower than the row, but a small font cannot shrink them below
            // the minimum.
            for (const QPushButton* button : bar->Buttons())
                EXPECT_EQ(button->height(), std::max(editor.LineHeight() - 2, HunkActionBar::MinButtonHeight));
        }
    }
}

TEST_F(DiffStagingTest, AHunkButtonRaisesItsActionWithTheHunksLinesWithoutTheModeCheck)
{
    const std::vector<HunkActionBar*> bars = ShowTwoUnstagedHunks();
    ASSERT_EQ(bars.size(), 2u);
    // The second hunk is clicked first, so the recorded order and lines show that each bar raises
    // its own hunk and not simply the next or the current one.
    QTest::mouseClick(bars[1]->findChild<QPushButton*>(QStringLiteral("DiscardHunk")), Qt::LeftButton);
    QTest::mouseClick(bars[0]->findChild<QPushButton*>(QStringLiteral("StageHunk")), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Action, StagingAction::Discard);
    EXPECT_EQ(requests[0].Lines, (LineSelection{{30}, {30}}));
    EXPECT_EQ(requests[1].Action, StagingAction::Stage);
    EXPECT_EQ(requests[1].Lines, (LineSelection{{5}, {5}}));
}

TEST_F(DiffStagingTest, AHunkButtonClickedBeforeTheRebuildOfANewDiffOrModeRaisesNothing)
{
    // Either change makes the visible bars out of date: the first leaves no hunks at all, the
    // second no longer permits staging.
    const std::vector<std::function<void()>> changes{
        [this] { view->SetDiff(DiffOf(Lines(40), Lines(40))); },
        [this] { view->SetStagingMode(DiffStagingMode::Staged); },
    };
    for (const auto& change : changes) {
        const std::vector<HunkActionBar*> bars = ShowTwoUnstagedHunks();
        ASSERT_EQ(bars.size(), 2u);
        change(); // the rebuild that replaces the bars is only posted
        QTest::mouseClick(bars[0]->findChild<QPushButton*>(QStringLiteral("StageHunk")), Qt::LeftButton);
        // The old button still exists and receives the click, yet its lines belong to a state that
        // has passed, so no request may come out.
        EXPECT_TRUE(requests.empty());
        // Lets the posted rebuild run, so the next round starts from a view that is up to date.
        test::SettleView();
    }
}

TEST_F(DiffStagingTest, RequestStagingTakesThePicksElseTheCurrentHunkAndRefusesWhatDoesNotFit)
{
    view->SetFilePath(QStringLiteral("a.txt"));
    view->SetDiff(TwoHunks());
    test::SettleView();
    // No staging: nothing fits.
    for (StagingAction action : {StagingAction::Stage, StagingAction::Unstage, StagingAction::Discard})
        EXPECT_FALSE(view->RequestStaging(action));

    view->SetStagingMode(DiffStagingMode::Staged);
    // Staged changes can be unstaged and nothing else; a refusal returns false and raises no
    // signal.
    EXPECT_FALSE(view->RequestStaging(StagingAction::Stage));
    EXPECT_FALSE(view->RequestStaging(StagingAction::Discard));
    EXPECT_TRUE(requests.empty());
    // Nothing picked and the top of the view in the first hunk: that hunk's changed lines.
    ASSERT_TRUE(view->RequestStaging(StagingAction::Unstage));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Lines, (LineSelection{{5}, {5}}));
    EXPECT_EQ(requests[0].Action, StagingAction::Unstage);

    // A picked line wins over the current hunk.
    view->SetStagingMode(DiffStagingMode::Unstaged);
    test::SettleView();
    DiffPane& right = *view->Panes().at(1);
    const int row = view->FindRow(DiffSide::Right, 30);
    view->StartPicking(right, row, false);
    // The pick was made in the right pane, so it holds the added line alone. The removed line it
    // replaces stays out, whereas a whole hunk would name both: {30} and {30}.
    EXPECT_EQ(view->StagingSelection(), (LineSelection{{}, {30}}));
    EXPECT_TRUE(view->StagingBar().isVisible());
    ASSERT_TRUE(view->RequestStaging(StagingAction::Discard));
    EXPECT_EQ(requests.back().Lines, (LineSelection{{}, {30}}));
    // The mode is checked for picks as well, so a valid selection does not help an action that
    // does not fit. The count below stays at 2.
    EXPECT_FALSE(view->RequestStaging(StagingAction::Unstage));
    EXPECT_EQ(requests.size(), 2u);

    // The bar's "Clear" forgets the picks and hides the bar.
    QTest::mouseClick(Named<QPushButton>("Clear"), Qt::LeftButton);
    EXPECT_TRUE(view->StagingSelection().IsEmpty());
    EXPECT_FALSE(view->StagingBar().isVisible());

    // Without hunks there is nothing to act on.
    view->SetDiff(DiffOf(Lines(10), Lines(10)));
    test::SettleView();
    EXPECT_FALSE(view->RequestStaging(StagingAction::Stage));
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(DiffStagingTest, TheCurrentHunkFollowsTheFocusedCaretElseTheTopOfTheView)
{
    // A low window makes 40 lines scroll, which the checks at the end need in order to bring the
    // second header near the top.
    view->resize(900, 200);
    view->SetStagingMode(DiffStagingMode::Unstaged);
    view->SetFilePath(QStringLiteral("a.txt"));
    view->SetDiff(TwoHunks());
    test::SettleView();
    const LineSelection first{{5}, {5}};
    const LineSelection second{{30}, {30}};
    EXPECT_EQ(view->CurrentHunk(), first);

    // The caret of the focused pane inside the second hunk, the view still at the top.
    RowTextArea& left = view->Panes().at(0)->Editor();
    const int row = view->FindRow(DiffSide::Left, 30);
    // Start and end are the same place, which sets a caret without selecting text.
    left.Select({row, 0}, {row, 0});
    left.setFocus();
    ASSERT_TRUE(left.hasFocus());
    EXPECT_EQ(view->CurrentHunk(), second);

    // Without focus: the header at or above the row three below the first visible one.
    view->setFocus();
    int secondHeader = row;
    while (!view->Model()->Rows()[static_cast<size_t>(secondHeader)].IsHunkHeader())
        --secondHeader;
    const auto scrollTo = [this, &left](int top) {
        // Checks that the row really became the first visible one, because a clamped scroll would
        // test another position than the one meant.
        view->SetScrollOffset({0, left.VisualTop(top)});
        ASSERT_EQ(left.FirstVisibleRow(), top);
    };
    // The boundary itself: 3 rows below the first visible one is the second header, which already
    // counts. One row less of scrolling, as in the next step, ends on the row before it and gives
    // the first hunk.
    scrollTo(secondHeader - 3);
    EXPECT_EQ(view->CurrentHunk(), second);
    scrollTo(secondHeader - 4);
    EXPECT_EQ(view->CurrentHunk(), first);
}

// A file with a byte-order mark and CR LF endings, as Windows editors write it.
QByteArray CrLfText(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    // The last line gets its ending as well, so byte comparisons cover the end of the file too.
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Adds a real repository to the view: a test shows a diff, clicks a button, passes the raised
// lines to LocalStaging and compares the bytes in the index and on disk.
class DiffStagingRepositoryTest : public DiffStagingTest
{
protected:
    DiffStagingRepositoryTest()
    {
        edited[5] = QStringLiteral("five, edited");
        edited[30] = QStringLiteral("thirty, edited");
        bench.Repository().CommitFile(Path, CrLfText(original), QStringLiteral("first"));
        bench.Repository().WriteFile(Path, CrLfText(edited));
        view->SetFilePath(Path);
    }

    // Shows the path's change in the source, as the document does after every change.
    void Show(DiffStagingMode mode)
    {
        // The change and the diff are kept as members because staging needs the same pair that the
        // requested line numbers were taken from. Call Show again after each change to the
        // repository, or later requests would refer to old lines.
        change = bench.Change(mode == DiffStagingMode::Staged ? ChangeSource::Staged() : ChangeSource::Unstaged(), Path);
        diff = bench.Diff(change);
        view->SetStagingMode(mode);
        view->SetDiff(diff);
        test::SettleView();
    }

    // Clicks a button of a hunk's bar and takes the request it raised.
    Request Click(size_t bar, const char* button)
    {
        // Earlier requests are dropped so that exactly one must remain after the click.
        requests.clear();
        const std::vector<HunkActionBar*> bars = Bars(view->Panes().size() - 1);
        EXPECT_LT(bar, bars.size());
        if (bar < bars.size())
            QTest::mouseClick(bars[bar]->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_EQ(requests.size(), 1u);
        // Falls back to an empty request when none came, so the failure is reported without
        // reading an empty list.
        return requests.empty() ? Request{} : requests.front();
    }

    const QString Path = QStringLiteral("src/win.txt");
    const QStringList original = Lines(40);
    QStringList edited = Lines(40);
    test::StagingBench bench;
    FileChange change;
    FileDiffPtr diff;
};

TEST_F(DiffStagingRepositoryTest, StageHunkThenUnstageHunkMoveExactlyThatHunksBytes)
{
    Show(DiffStagingMode::Unstaged);
    const Request stage = Click(0, "StageHunk");
    ASSERT_EQ(stage.Action, StagingAction::Stage);
    Await(LocalStaging::StageAsync(bench.Git(), change, diff, stage.Lines, {}));
    QStringList firstOnly = original;
    firstOnly[5] = edited[5];
    EXPECT_EQ(bench.IndexBytes(Path), CrLfText(firstOnly));
    EXPECT_EQ(bench.DiskBytes(Path), CrLfText(edited));

    // A new diff of what is left shows one hunk and no picks.
    Show(DiffStagingMode::Unstaged);
    EXPECT_EQ(Bars(1).size(), 1u);

    // The staged diff holds the one hunk that was just moved, so it is at bar 0 again.
    Show(DiffStagingMode::Staged);
    const Request unstage = Click(0, "UnstageHunk");
    ASSERT_EQ(unstage.Action, StagingAction::Unstage);
    Await(LocalStaging::UnstageAsync(bench.Git(), change, diff, unstage.Lines, {}));
    EXPECT_EQ(bench.IndexBytes(Path), CrLfText(original));
}

TEST_F(DiffStagingRepositoryTest, StageLinesStagesOnlyThePickedLine)
{
    // The two new lines are neighbours and form one hunk, so picking one of them tests a part of a
    // hunk and not the whole.
    edited.insert(12, QStringLiteral("added twelve"));
    edited.insert(13, QStringLiteral("added thirteen"));
    bench.Repository().WriteFile(Path, CrLfText(edited));
    Show(DiffStagingMode::Unstaged);
    view->StartPicking(*view->Panes().at(1), view->FindRow(DiffSide::Right, 13), false);
    ASSERT_TRUE(view->StagingBar().isVisible());
    requests.clear();
    QTest::mouseClick(Named<QPushButton>("StageLines"), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    // Inserted lines have no counterpart on the left, so that list is empty.
    EXPECT_EQ(requests[0].Lines, (LineSelection{{}, {13}}));
    Await(LocalStaging::StageAsync(bench.Git(), change, diff, requests[0].Lines, {}));
    QStringList staged = original;
    // The picked line is 13 in the edited text but lands at 12 in the index, because "added
    // twelve" above it was not staged.
    staged.insert(12, QStringLiteral("added thirteen"));
    EXPECT_EQ(bench.IndexBytes(Path), CrLfText(staged));

    // The new diff clears the picks and hides the bar.
    Show(DiffStagingMode::Unstaged);
    EXPECT_TRUE(view->StagingSelection().IsEmpty());
    EXPECT_FALSE(view->StagingBar().isVisible());
}

TEST_F(DiffStagingRepositoryTest, DiscardHunkIsUndoneByteForByte)
{
    Show(DiffStagingMode::Unstaged);
    const Request discard = Click(1, "DiscardHunk");
    ASSERT_EQ(discard.Action, StagingAction::Discard);
    // The discard returns what is needed to take it back; UndoAsync gets this value below.
    const DiscardUndo undo = Await(LocalStaging::DiscardAsync(bench.Git(), change, diff, discard.Lines, {}));
    QStringList firstOnly = original;
    firstOnly[5] = edited[5];
    EXPECT_EQ(bench.DiskBytes(Path), CrLfText(firstOnly));
    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_EQ(bench.DiskBytes(Path), CrLfText(edited));
}

TEST_F(DiffStagingRepositoryTest, ADiscardOfAFileChangedSinceItWasShownIsRefusedAndKeepsItsBytes)
{
    Show(DiffStagingMode::Unstaged);
    const Request discard = Click(0, "DiscardHunk");
    QStringList later = edited;
    later[20] = QStringLiteral("typed meanwhile");
    bench.Repository().WriteFile(Path, CrLfText(later));
    // The failure arrives as an exception out of Await. The diff still describes the file as it
    // was before the write.
    EXPECT_ANY_THROW(Await(LocalStaging::DiscardAsync(bench.Git(), change, diff, discard.Lines, {})));
    EXPECT_EQ(bench.DiskBytes(Path), CrLfText(later));
}

} // namespace
} // namespace velmor
