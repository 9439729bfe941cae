/*
 * Exercises the window's tab strip: opening, closing, reopening, replacing and activating tabs,
 * followed by the settings the window writes itself. Tests call the window, await the task it
 * returns and, where work may still be queued, call SettleAll before reading state. Describe()
 * renders the strip as one string with the active tab in square brackets, so one comparison checks
 * order, labels and activation together. Time comes from the harness clock, which lets close times
 * be compared exactly.
 */
#include "WindowTestSupport.h"

#include "App/ViewModels/StartPageViewModel.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::WindowHarness;

// Three clone tabs a, b and c, in that order.
std::vector<DocumentViewModel*> OpenThree(WindowHarness& harness)
{
    // Each opened folder becomes the active tab, so callers start from "a b [c]". Some tests below
    // rely on c being active without activating it themselves.
    for (const char* name : {"a", "b", "c"})
        harness.OpenFolder(harness.NewClone(QString::fromLatin1(name)));
    return harness.Tabs();
}

// One run of the close test. Closed is a zero-based index into the list OpenThree returns, and
// After is the Describe() text expected once that tab is gone. Name becomes part of the test's
// name, so it must be unique and hold only characters gtest accepts there.
struct CloseCase
{
    const char* Name;
    int Closed;
    const char* After;
};

class MainWindowClose : public testing::TestWithParam<CloseCase>
{
};

// The right-hand neighbour is preferred: closing a from "[a] b c" gives "[b] c". The third tab has
// nothing to its right, so the left one is taken and "a b [c]" gives "a [b]".
TEST_P(MainWindowClose, ClosingTheActiveTabActivatesItsNeighbour)
{
    WindowHarness harness;
    const std::vector<DocumentViewModel*> tabs = OpenThree(harness);
    // Needed for the first case, where c would otherwise be the active tab and closing a would not
    // test a change of activation.
    harness.Window->Activate(tabs[static_cast<size_t>(GetParam().Closed)]);
    test::Await(harness.Window->CloseDocumentAsync(tabs[static_cast<size_t>(GetParam().Closed)]));
    DocumentHarness::SettleAll();
    EXPECT_EQ(harness.Describe(), QString::fromLatin1(GetParam().After));
}

INSTANTIATE_TEST_SUITE_P(Tabs, MainWindowClose,
                         testing::Values(CloseCase{"First", 0, "[b] c"}, CloseCase{"Third", 2, "a [b]"}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.Name; });

// The strip is not left empty: closing the only tab puts an active start page there, and the
// closed tab is recorded with what is needed to list it and open it again.
TEST(MainWindowTabs, ClosingTheLastTabLeavesAStartPageAndRemembersTheTab)
{
    WindowHarness harness;
    DocumentViewModel* tab = harness.OpenFolder(harness.NewClone(QStringLiteral("a")));
    // Copied while the tab is open, because the pointer may not be valid after the close.
    const QString detail = tab->TabDetail();
    harness.Window->SetIsSettingsActive(true);
    test::Await(harness.Window->CloseDocumentAsync(tab));

    EXPECT_EQ(harness.Describe(), QStringLiteral("[New Tab]"));
    // The settings page shown before the close stays shown.
    EXPECT_TRUE(harness.Window->IsSettingsActive());
    // Asserted rather than expected, since front() on an empty list is undefined.
    ASSERT_EQ(harness.Window->ClosedTabs().size(), 1);
    const ClosedTab& closed = harness.Window->ClosedTabs().front();
    EXPECT_EQ(closed.Label, QStringLiteral("a"));
    EXPECT_EQ(closed.Detail, detail);
    EXPECT_EQ(closed.Source, ChangeSource::Unstaged());
    // Nothing advances the clock between the close and this line, so exact equality holds.
    EXPECT_EQ(closed.ClosedAt, harness.Time->GetUtcNow());
    EXPECT_EQ(closed.PullRequestUrl, std::nullopt);
}

TEST(MainWindowTabs, TenClosedTabsAreKeptNewestFirst)
{
    WindowHarness harness;
    const QString clone = harness.NewClone(QStringLiteral("a"));
    // One close more than the list keeps, each a second after the last. The closes fall at seconds
    // 1 to 11, so the one from second 1 drops out. All use the same folder, which shows that
    // entries for equal paths are not merged.
    for (int i = 0; i < 11; ++i) {
        harness.Time->Advance(std::chrono::seconds(1));
        DocumentViewModel* tab = harness.OpenFolder(clone);
        test::Await(harness.Window->CloseDocumentAsync(tab));
    }
    const QList<ClosedTab>& closed = harness.Window->ClosedTabs();
    ASSERT_EQ(closed.size(), 10);
    EXPECT_EQ(closed.front().ClosedAt, harness.Time->GetUtcNow());
    // The oldest entry kept is from second 2, and 11 - 9 = 2.
    EXPECT_EQ(closed.back().ClosedAt, harness.Time->GetUtcNow() - std::chrono::seconds(9));
}

TEST(MainWindowTabs, ReopeningReplacesTheStartPageWithTheRecordedSource)
{
    WindowHarness harness;
    const QString clone = harness.NewClone(QStringLiteral("a"));
    // Staged differs from the Unstaged that a plainly opened tab records, so finding it after the
    // reopening shows that the source came from the closed entry and not from a default.
    test::Await(harness.Window->OpenFolderInTabAsync(clone, nullptr, ChangeSource::Staged()));
    test::Await(harness.Window->CloseDocumentAsync(harness.Window->ActiveDocument()));
    ASSERT_TRUE(harness.Window->IsStartPageShown());

    test::Await(harness.Window->ReopenClosedTabAsync());
    DocumentHarness::SettleAll();
    // No "New Tab" beside it: the reopened tab took the start page's place. Its entry is used up
    // as well, so a second reopening would not bring the same tab back.
    EXPECT_EQ(harness.Describe(), QStringLiteral("[a]"));
    EXPECT_EQ(harness.Window->ActiveDocument()->Source(), ChangeSource::Staged());
    EXPECT_TRUE(harness.Window->ClosedTabs().isEmpty());
}

TEST(MainWindowTabs, AFailedReopeningStillDropsTheEntryAndTellsTheStartPage)
{
    WindowHarness harness;
    const QString clone = harness.NewClone(QStringLiteral("gone"));
    test::Await(harness.Window->CloseDocumentAsync(harness.OpenFolder(clone)));
    // Removed only after the close, so that the entry exists but the folder it names does not.
    ASSERT_TRUE(QDir(clone).removeRecursively());

    // Held from before the attempt, because the error must land on this same start page.
    DocumentViewModel* startPage = harness.Window->ActiveDocument();
    test::Await(harness.Window->ReopenClosedTabAsync());
    DocumentHarness::SettleAll();
    // The entry goes even though nothing opened; otherwise each further attempt would meet the
    // same missing folder first.
    EXPECT_TRUE(harness.Window->ClosedTabs().isEmpty());
    EXPECT_EQ(harness.Describe(), QStringLiteral("[New Tab]"));
    EXPECT_EQ(startPage->StartPage()->ErrorMessage(), clone + QStringLiteral(" does not exist."));
}

TEST(MainWindowTabs, OpeningAFolderThatATabShowsActivatesThatTab)
{
    WindowHarness harness;
    const QString first = harness.NewClone(QStringLiteral("a"));
    DocumentViewModel* a = harness.OpenFolder(first);
    harness.OpenFolder(harness.NewClone(QStringLiteral("b")));
    harness.Window->NewTab();
    DocumentViewModel* startPage = harness.Window->ActiveDocument();
    ASSERT_EQ(harness.Describe(), QStringLiteral("a b [New Tab]"));

    // Another source was asked for: the open tab is shown as it is.
    test::Await(harness.Window->OpenFolderInTabAsync(first + QStringLiteral("/"), startPage, ChangeSource::Staged()));
    DocumentHarness::SettleAll();
    // The start page was passed as the tab to replace. It is dropped although no new tab was made,
    // so "a b [New Tab]" becomes "[a] b".
    EXPECT_EQ(harness.Describe(), QStringLiteral("[a] b"));
    EXPECT_EQ(a->Source(), ChangeSource::Unstaged());
    // The request had a trailing slash, yet the recent path is the one without it. The folder also
    // moved to the front, ahead of b, which was opened later.
    EXPECT_EQ(harness.Window->Settings().RecentRepositories.front().Path, first);
}

TEST(MainWindowTabs, AddTakesTheReplacedTabsPlaceOrAppendsWhenItIsGone)
{
    WindowHarness harness;
    OpenThree(harness);
    DocumentViewModel* middle = harness.Tabs()[1];
    // The replaced tab was not the active one, so its replacement does not become active either
    // and c keeps the brackets.
    harness.Window->Add(DocumentViewModel::ForStartPage(harness.Window.get(), std::nullopt), middle);
    EXPECT_EQ(harness.Describe(), QStringLiteral("a New Tab [c]"));
    // Add took this tab out of the strip without disposing or deleting it, so the test does both.
    test::Await(middle->DisposeAsync());

    // The tab to replace is no longer in the strip, so the new one goes to the end. Deleting it
    // waits until after this call, which keeps the pointer passed here valid.
    harness.Window->Add(DocumentViewModel::ForStartPage(harness.Window.get(), std::nullopt), middle);
    EXPECT_EQ(harness.Describe(), QStringLiteral("a New Tab [c] New Tab"));
    delete middle;
}

TEST(MainWindowTabs, AStartPageCanCloseOnceAnotherTabExists)
{
    WindowHarness harness;
    harness.Window->NewTab();
    DocumentViewModel* startPage = harness.Window->ActiveDocument();
    EXPECT_FALSE(startPage->CanClose());
    // Closing a lone start page has no effect: the strip still holds one tab.
    test::Await(harness.Window->CloseDocumentAsync(startPage));
    EXPECT_EQ(harness.Tabs().size(), 1u);

    QStringList announced;
    QObject::connect(startPage, &ObservableObject::PropertyChanged, [&](const QString& name) { announced.append(name); });
    auto* other = new DocumentViewModel(harness.Window.get(), ChangeSource::Unstaged(), {});
    harness.Window->Add(other);
    // CanClose depends on how many tabs there are, so adding one must raise the change on the
    // start page, or a bound close button would keep its old state.
    EXPECT_TRUE(announced.contains(QStringLiteral("CanClose")));
    EXPECT_TRUE(startPage->CanClose());
    // A new start page request finds the one there is.
    harness.Window->NewTab();
    EXPECT_EQ(harness.Window->ActiveDocument(), startPage);
}

TEST(MainWindowTabs, ChangingTheActiveTabAnnouncesInOrderAndOnlyOnAChange)
{
    WindowHarness harness;
    const std::vector<DocumentViewModel*> tabs = OpenThree(harness);
    // Connected after the tabs were opened, so only the changes made below are recorded.
    QStringList events;
    QObject::connect(harness.Window.get(), &MainWindowViewModel::ActiveDocumentChanging, [&] { events.append(QStringLiteral("changing")); });
    QObject::connect(harness.Window.get(), &ObservableObject::PropertyChanging, [&](const QString& name) { events.append(QStringLiteral("-") + name); });
    QObject::connect(harness.Window.get(), &ObservableObject::PropertyChanged, [&](const QString& name) { events.append(name); });

    harness.Window->SetActiveDocument(tabs[0]);
    // A leading "-" marks PropertyChanging. The window's own signal comes first, then every
    // "changing" notice, and only then the "changed" ones, so listeners can still read the old
    // values during the first half.
    EXPECT_EQ(events.join(QLatin1Char(' ')),
              QStringLiteral("changing -ActiveDocument -IsDiffShown -IsMergeShown -IsStartPageShown -Title "
                             "ActiveDocument IsDiffShown IsMergeShown IsStartPageShown Title"));
    EXPECT_TRUE(tabs[0]->IsActive());
    EXPECT_FALSE(tabs[2]->IsActive());

    events.clear();
    harness.Window->SetActiveDocument(tabs[0]);
    EXPECT_TRUE(events.isEmpty());

    // The inbox covering the tabs leaves the tab inactive.
    harness.Window->SetIsInboxShown(true);
    // IsActive needs more than being the active document: the tabs must also be in view.
    // ShowDocument brings it back without the document being set again.
    EXPECT_FALSE(tabs[0]->IsActive());
    harness.Window->ShowDocument();
    EXPECT_TRUE(tabs[0]->IsActive());
}

TEST(MainWindowTabs, OnlyTheActiveTabsRevealsReachTheWindow)
{
    WindowHarness harness;
    const std::vector<DocumentViewModel*> tabs = OpenThree(harness);
    QSignalSpy reveals(harness.Window.get(), &MainWindowViewModel::RevealRequested);
    // Tab c is active after OpenThree, so this reveal from a must be dropped and only the pair 0,
    // 7 from c may arrive.
    emit tabs[0]->RevealRequested(1, 4);
    emit tabs[2]->RevealRequested(0, 7);
    ASSERT_EQ(reveals.size(), 1);
    EXPECT_EQ(reveals.front(), (QVariantList{0, 7}));
}

TEST(MainWindowTabs, DisposingTwiceDisposesEachTabOnce)
{
    WindowHarness harness;
    harness.OpenFolder(harness.NewClone(QStringLiteral("a")));
    // The shared pointer keeps the repository alive after the window lets go of it, so its count
    // can still be read.
    const std::shared_ptr<test::HeldRepository> repository = harness.Factory->LastOpened;
    test::Await(harness.Window->DisposeAsync());
    test::Await(harness.Window->DisposeAsync());
    EXPECT_EQ(repository->DisposeCount(), 1);
}

TEST(MainWindowSettings, PlacementAndThemeWriteOnlyTheirMemberAndNothingWhenEqual)
{
    WindowHarness harness;
    const WindowPlacement placement{10, 20, 800, 600, true};
    test::Await(harness.Window->SaveWindowPlacement(placement));
    test::Await(harness.Window->SaveWindowPlacement(placement));
    EXPECT_EQ(harness.Settings->Updates, 1);

    harness.Window->SetTheme(ThemePreference::System); // what the settings hold
    harness.Window->SetTheme(ThemePreference::Dark);
    harness.Window->SetTheme(ThemePreference::Dark);
    DocumentHarness::SettleAll();
    // One write for the placement and one for Dark. Setting System, which was already held, and
    // the second Dark add none.
    EXPECT_EQ(harness.Settings->Updates, 2);

    AppSettings expected = AppSettings::Default();
    expected.Window = placement;
    expected.Theme = ThemePreference::Dark;
    // Comparing whole settings also catches a write that touches some other member. The file and
    // the window's copy must agree.
    EXPECT_EQ(harness.Settings->File().Read(), expected);
    EXPECT_EQ(harness.Window->Settings(), expected);
}

} // namespace
} // namespace velmor
