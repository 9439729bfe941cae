// The pull-request picker over the fake hosting service in a clone with a real remote, and
// in the compare bar's flyout of a real document.
#include "MainWindowHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestPickerViewModel.h"
#include "Git/GitRepository.h"
#include "Views/MainWindow.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/PullRequestPickerView.h"
#include "Views/Shell/IShellView.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "fakes/FakePullRequestProvider.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace velmor {
namespace {

using test::Await;
using test::FakePullRequestProvider;
using test::MainWindowHarness;
using test::Settle;
using test::TestRepository;

// Puts the real view over a real view model and locator, with only the hosting service faked. The
// fixture shares m_service with the locator, so a test can add pull requests or take the token
// away after the picker is made, and the next load sees it.
class PullRequestPickerViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_clone.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        // The address only has to name org and repo, the pair under which Add registers its pull
        // requests; adding a remote contacts no server.
        m_clone.Git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), QStringLiteral("https://fake.test/org/repo.git")});
        m_git = Await(GitRepository::OpenAsync(m_clone.Path(), {}));
        m_picker = std::make_unique<PullRequestPickerViewModel>(
            std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{m_service}), m_git);
        SetDataContext(&m_view, m_picker.get());
        m_view.show();
        // A fatal failure here makes GoogleTest skip the test's body, so no test sends keys or
        // clicks to a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    // Unbinds the view while the picker still exists. The members are then destroyed in reverse
    // order, the view first and the picker after it.
    void TearDown() override { SetDataContext(&m_view, nullptr); }

    // Registers an open pull request from branch feature-N, so number 7 comes from feature-7. The
    // fields are set through a reference into the service's own record. The list shows the new row
    // only after the next load.
    void Add(int number, const QString& title, bool draft = false)
    {
        PullRequest& pullRequest = m_service->Add(QStringLiteral("org"), QStringLiteral("repo"), number, QStringLiteral("feature-%1").arg(number)).PullRequest;
        pullRequest.Title = title;
        pullRequest.TargetBranch = QStringLiteral("main");
        pullRequest.Author.DisplayName = QStringLiteral("Ada");
        pullRequest.IsDraft = draft;
    }

    QListView* List() const { return m_view.PullRequestList(); }
    QLabel* Message() const { return m_view.findChild<QLabel*>(QStringLiteral("MessageText")); }
    // The rectangle is in the viewport's coordinates, which is why the mouse events below go to
    // the viewport and not to the list.
    QRect RowRect(int row) const { return List()->visualRect(List()->model()->index(row, 0)); }

    TestRepository m_clone;
    std::shared_ptr<FakePullRequestProvider> m_service = std::make_shared<FakePullRequestProvider>();
    std::shared_ptr<GitRepository> m_git;
    std::unique_ptr<PullRequestPickerViewModel> m_picker;
    PullRequestPickerView m_view;
};

TEST_F(PullRequestPickerViewTest, ListsTheOpenPullRequestsAndOpensARowByDoubleClickOrEnter)
{
    Add(7, QStringLiteral("Faster start"));
    Add(9, QStringLiteral("Half done"), true);
    // The await ends the load itself; settling afterwards lets the view catch up with the model
    // before the rows are read.
    Await(m_picker->LoadAsync());
    Settle();
    ASSERT_EQ(List()->model()->rowCount(), 2);
    // The title was given as "Half done", so the draft mark comes from the list's display text.
    EXPECT_EQ(List()->model()->index(1, 0).data().toString(), QStringLiteral("[Draft] Half done"));
    EXPECT_FALSE(Message()->isVisibleTo(&m_view));
    // The spy collects every choice from here on. Each check takes its entry out with takeFirst,
    // so the next count starts from zero again.
    QSignalSpy chosen(m_picker.get(), &PullRequestPickerViewModel::Chosen);

    // Enter without a row is the list's: it opens nothing and never reaches "Open".
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(chosen.size(), 0);

    // Press, release, double-click press, as the platform delivers a double-click.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowRect(1).center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowRect(1).center());
    // Exactly one: the single click before the double-click must only select the row, or the pull
    // request would be chosen twice.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).value<PullRequestTarget>().Number, 9);

    // Moving the current row from code chooses nothing by itself; the one signal counted below is
    // the Enter key's.
    List()->setCurrentIndex(List()->model()->index(0, 0));
    QTest::keyClick(List(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).value<PullRequestTarget>().Number, 7);
}

// Walks one picker through its states in order: refused text, an empty list, one row, a failed
// reload and a typed number. Each step starts from what the one before left, so the order matters.
TEST_F(PullRequestPickerViewTest, ShowsTheSentencesAndKeepsTheRowsThroughAFailure)
{
    auto* query = m_view.findChild<QLineEdit*>(QStringLiteral("QueryBox"));
    EXPECT_EQ(query->placeholderText(), QStringLiteral("254, or a pull request URL; empty for this branch's"));
    EXPECT_EQ(query->placeholderText().size(), 51);
    QSignalSpy chosen(m_picker.get(), &PullRequestPickerViewModel::Chosen);
    QTest::keyClicks(query, QStringLiteral("not a number"));
    QTest::keyClick(query, Qt::Key_Return);
    // Text that is neither a number nor a URL is turned down in the picker, which explains itself
    // instead of sending out a target.
    EXPECT_EQ(chosen.size(), 0);
    ASSERT_TRUE(Message()->isVisibleTo(&m_view));
    EXPECT_EQ(Message()->text(), QStringLiteral("Enter a pull request URL or number, or leave it empty for the current branch's pull request."));

    auto* reload = m_view.findChild<QPushButton*>(QStringLiteral("ReloadButton"));
    // Nothing has been added to the service yet, so this load succeeds with no rows. Its sentence
    // takes the place of the one about the typed text and names the repository without its
    // organisation.
    QTest::mouseClick(reload, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Message()->text(), QStringLiteral("No open pull requests in repo."));

    Add(4, QStringLiteral("Kept"));
    QTest::mouseClick(reload, Qt::LeftButton);
    Settle();
    ASSERT_EQ(List()->model()->rowCount(), 1);
    EXPECT_FALSE(Message()->isVisibleTo(&m_view));

    // Without a token the next load fails. The row from the last good load must stay in the list
    // while the message appears beside it, so a passing failure does not cost the user the list.
    m_service->HasToken = false;
    QTest::mouseClick(reload, Qt::LeftButton);
    Settle();
    EXPECT_EQ(List()->model()->rowCount(), 1) << "the rows stay";
    EXPECT_TRUE(Message()->isVisibleTo(&m_view));
    EXPECT_FALSE(Message()->text().isEmpty());
    // The loading bar has to go after a failure as well as after a success.
    EXPECT_FALSE(m_view.findChild<QProgressBar*>(QStringLiteral("LoadingBar"))->isVisibleTo(&m_view));

    // Clearing comes first because the refused text is still in the box and the keys would be
    // added to it. Number 12 was never registered and the token is still missing, so this also
    // shows that a typed number is handed on as a target without asking the service.
    query->clear();
    QTest::keyClicks(query, QStringLiteral("#12"));
    QTest::keyClick(query, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).value<PullRequestTarget>().Number, 12);
}

// Uses the real compare bar, where a click on the button opens the flyout and starts the load.
TEST(PullRequestPickerFlyoutTest, OpeningLoadsOnceWhileLoadingAndAgainAfterAnEmptyList)
{
    MainWindowHarness m;
    m.Open(m.NewClone(QStringLiteral("one"), 3));
    CompareBarView* bar = m.Window->Shell()->CompareBarPart();
    PullRequestPickerViewModel* picker = m.Model->ActiveDocument()->PullRequestPicker();
    ASSERT_TRUE(picker);
    int loads = 0;
    // The signal comes when loading starts and when it ends; reading IsLoading in the handler
    // keeps only the starts, so loads counts how often a load began.
    QObject::connect(picker, &ObservableObject::PropertyChanged, picker, [&](const QString& name) {
        if (name == QStringLiteral("IsLoading") && picker->IsLoading())
            ++loads;
    });

    bar->PullRequestButton()->click();
    // The load must still be running here. Had it already ended, the second click would be an
    // opening after an empty list, which is the later case.
    ASSERT_TRUE(picker->IsLoading());
    // No settling between the two openings: the event loop must not get the chance to finish the
    // first load.
    bar->PullRequestFlyout()->hide();
    bar->PullRequestButton()->click();
    Settle();
    EXPECT_EQ(loads, 1);
    auto* message = bar->PullRequestPicker()->findChild<QLabel*>(QStringLiteral("MessageText"));
    // The harness was opened without a locator and so has no providers, which makes the list empty
    // for want of a supported service.
    EXPECT_EQ(message->text(), QStringLiteral("None of this clone's remotes is a supported pull request service."));
    EXPECT_TRUE(message->isVisibleTo(bar->PullRequestPicker()));

    bar->HideFlyouts();
    bar->PullRequestButton()->click();
    Settle();
    // The first load ended with no rows, so opening again asks again and the count goes from 1 to
    // 2.
    EXPECT_EQ(loads, 2) << "an empty list loads again at the next opening";
    bar->HideFlyouts();
}

} // namespace
} // namespace velmor
