// Closing the real window while pull-request tabs hold unpublished comments: the prompt per
// tab, Cancel keeping the window, and a shutdown that asks nothing.
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestTestSupport.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Views/MainWindow.h"
#include "Views/UnpublishedCommentsWindow.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace velmor {
namespace {

using test::Settle;

// Closes a real window over unpublished drafts and checks both what the user sees and what is left
// on disk. The fixture starts the harness on an empty temporary folder, creates and shows the
// window, and adds two drafts to pull request 7 in the first tab. A test then calls close(), finds
// the prompt among the window's children and clicks one of its buttons. The outcome is read from
// the Closed signal, the window's visibility, the stored drafts and the stored window placement.
LaunchOptions NoRepository(const QString& folder)
{
    LaunchOptions launch;
    launch.RepositoryPath = folder;
    launch.RepositoryRequested = true;
    return launch;
}

// The window over pull request 7 in a tab with two drafts; more tabs on request.
class MainWindowSettleTest : public testing::Test
{
protected:
    MainWindowSettleTest()
        : theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt))
        , h(NoRepository(folder.path()))
    {
        window = MainWindow::Create(*h.Window, h.Time.get(), PlatformStyle::Windows);
        window->show();
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from the function and
        // a constructor does not allow that.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Settle();
        AddDrafts(first, 7, 2);
    }

    ~MainWindowSettleTest() override
    {
        // The window was created over h's model and time source, so it goes first, and settling
        // lets work queued by its teardown run while h still exists.
        window.reset();
        Settle();
    }

    // Each draft is awaited before the next, so a count of 2 gives "draft 0" and then "draft 1". A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void AddDrafts(DocumentViewModel& document, int number, int count)
    {
        h.Open(document, number);
        ASSERT_TRUE(document.IsPullRequest());
        ReviewCommentsViewModel& comments = *document.PullRequest()->Comments();
        for (int i = 0; i < count; ++i)
            Await(comments.AddToReview(comments.DraftThread(std::nullopt, QStringLiteral("draft %1").arg(i))));
    }

    // The prompt the window shows, once it is there.
    UnpublishedCommentsWindow* Prompt() const
    {
        // Polls for up to ten seconds and gives null after that. A prompt that exists but is not
        // visible yet counts as not there, so a caller can click its buttons at once.
        UnpublishedCommentsWindow* shown = nullptr;
        const bool open = QTest::qWaitFor([&] {
            shown = window->findChild<UnpublishedCommentsWindow*>();
            return shown && shown->isVisible();
        }, 10000);
        return open ? shown : nullptr;
    }

    // Looks once, without waiting, and finds a hidden prompt as well, so false means that the
    // window has no such child left.
    bool PromptOpen() const { return window->findChild<UnpublishedCommentsWindow*>() != nullptr; }

    void Answer(QPushButton& button)
    {
        button.click();
        Settle();
    }

    // Empty in two cases: no settings could be read, or the settings read hold no placement.
    std::optional<WindowPlacement> StoredPlacement() const
    {
        const std::optional<AppSettings> stored = h.Settings->File().Read();
        return stored ? stored->Window : std::nullopt;
    }

    // Members are built in this order: h needs the folder's path and first needs h, so neither may
    // move up.
    QTemporaryDir folder;
    AppTheme theme;
    test::PullRequestHarness h;
    DocumentViewModel& first = h.NewDocument();
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowSettleTest, CancelKeepsTheWindowAndTheNextCloseAsksAgainUntilTheCommentsAreSettled)
{
    QSignalSpy closed(window.get(), &MainWindow::Closed);
    // Taken before any close, so that the last check can compare the drafts themselves and not
    // only their number.
    const std::vector<CommentDraft> drafts = h.StoredState(7).Drafts;
    ASSERT_EQ(drafts.size(), 2u);

    window->close();
    UnpublishedCommentsWindow* prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->Message().text(), QStringLiteral("You have 2 comments that are not published."));
    EXPECT_EQ(prompt->parentWidget(), window.get());
    Answer(prompt->CancelButton());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(PromptOpen());
    EXPECT_TRUE(closed.isEmpty());

    window->close();
    prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    // A close while the question is open starts no second one.
    window->close();
    Settle();
    EXPECT_EQ(window->findChildren<UnpublishedCommentsWindow*>().size(), 1);
    Answer(prompt->KeepOfflineButton());
    // Closed may already have come while Answer settled. QSignalSpy::wait waits for a further
    // signal, so the count has to be looked at first.
    ASSERT_TRUE(closed.size() == 1 || closed.wait(30000));
    EXPECT_EQ(closed.constFirst().value(0).toInt(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(StoredPlacement().has_value());
    EXPECT_EQ(h.StoredState(7).Drafts, drafts);
}

TEST_F(MainWindowSettleTest, CancelAtTheFirstOfTwoTabsNeverAsksTheSecond)
{
    h.Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 8, QStringLiteral("feature"), h.Iterations());
    DocumentViewModel& second = h.NewDocument();
    AddDrafts(second, 8, 1);
    // The new tab is the active one now, so finding the first tab active later proves that the
    // close switched to it.
    ASSERT_EQ(h.Window->ActiveDocument(), &second);

    window->close();
    UnpublishedCommentsWindow* prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    // The first tab with drafts is shown while it is asked about.
    EXPECT_EQ(h.Window->ActiveDocument(), &first);
    EXPECT_EQ(prompt->Message().text(), QStringLiteral("You have 2 comments that are not published."));
    Answer(prompt->CancelButton());
    EXPECT_FALSE(PromptOpen());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(h.Window->ActiveDocument(), &first);
    EXPECT_EQ(h.StoredState(8).Drafts.size(), 1u);
}

TEST_F(MainWindowSettleTest, AShutdownClosesWithoutAskingAndKeepsTheDrafts)
{
    QSignalSpy closed(window.get(), &MainWindow::Closed);
    // Has to come before close(), which would otherwise ask about the two drafts as in the tests
    // above.
    window->OnShutdownStarting();
    window->close();
    EXPECT_FALSE(PromptOpen());
    ASSERT_TRUE(closed.size() == 1 || closed.wait(30000));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(StoredPlacement().has_value());
    EXPECT_EQ(h.StoredState(7).Drafts.size(), 2u);
}

} // namespace
} // namespace velmor
