/*
 * Drives a main window through opening, failing, closing and reopening pull requests, and checks
 * which tabs remain and where a message appears. The fixture's helpers set the scene (a remembered
 * clone, a scripted folder picker, a local tab or start page), send one request and settle it. The
 * tab strip is then read back as a short text such as "local [#7]", so one comparison covers the
 * order, the kind and the active tab. A request carries the start page it came from, or null when
 * it came from the inbox, and that choice decides where an error is expected. The last test builds
 * a second window with a suggestion endpoint and follows the instance file that the window keeps
 * up to date.
 */
#include "PullRequestTestSupport.h"

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "Git/IGitRepository.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;

// Also the default argument of the helpers below, so a test that names no repository means this
// one.
const QString RepositoryUrl = QStringLiteral("https://fake.test/org/repo");

QUrl Address(int number, const QString& repository = RepositoryUrl)
{
    return QUrl(repository + QStringLiteral("/pull/%1").arg(number));
}

// The window of a clone of org/repo, whose service knows pull request 7.
class WindowPullRequests : public testing::Test
{
protected:
    MainWindowViewModel& Window() { return *m_harness->Window; }
    // A new clone, service and window.
    void Reset()
    {
        // The old harness goes first. Assigning directly would build the new one while the old one
        // still lived. Document pointers taken before this call are invalid afterwards.
        m_harness.reset();
        m_harness = std::make_unique<test::PullRequestHarness>();
    }

    // Records the harness's clone under whatever repository is given, whether or not the clone has
    // a remote for it. The failure test uses that to get past the picker with a clone that does
    // not match.
    void RememberClone(const QString& repository = RepositoryUrl)
    {
        // The change owns copies of both strings, so it stays valid even if it runs after this
        // function's arguments could have changed.
        Await(Window().UpdateSettings([repository, clone = m_harness->ClonePath](AppSettings settings) {
            settings.RepositoryPaths.Set(repository, clone);
            return settings;
        }));
    }
    // The new tab becomes the active one, which is how it is found here. Where a lone start page
    // is already active, as in the looped picker cases, the strip still reads "[start]" after
    // another call.
    DocumentViewModel* NewStartPage()
    {
        Window().NewTab();
        return Window().ActiveDocument();
    }
    // Relies on the opened tab being active once everything has settled; tests that call this
    // ignore the result or keep it as the local tab.
    DocumentViewModel* OpenLocalTab()
    {
        Await(Window().OpenFolderInTabAsync(m_harness->ClonePath, nullptr));
        DocumentHarness::SettleAll();
        return Window().ActiveDocument();
    }
    // `replace` is the start page that asked: it gives way to the pull request on success and
    // shows the message on failure. Null stands for a request from the inbox. The tabs are settled
    // before returning, so callers can compare them at once.
    void OpenUrl(const QUrl& address, std::optional<QString> repository, DocumentViewModel* replace)
    {
        Await(Window().OpenPullRequestUrlAsync(address, std::move(repository), replace));
        DocumentHarness::SettleAll();
    }
    // Records the picker's titles and answers `answer`.
    void InstallPicker(std::optional<QString> answer)
    {
        // A null answer plays a user who dismisses the picker. The coroutine reads its captures
        // from the stored function object, so ChooseFolder must not be replaced while a call to it
        // is unfinished.
        Window().ChooseFolder = [this, answer](QString title) -> QCoro::Task<std::optional<QString>> {
            m_pickerTitles.append(title);
            co_return answer;
        };
    }
    // The tabs in order: "start", "local" or "#N"; the active one in brackets.
    QString Tabs()
    {
        QStringList tabs;
        // The start page test comes first and "local" is what remains, so a tab counts as local
        // when it is neither a start page nor a pull request. With tabs local and 7, the second
        // active, the result is "local [#7]". The inbox does not appear here, so tests check it
        // separately.
        for (DocumentViewModel* document : Window().DocumentList()) {
            QString text = document->IsStartPage() ? QStringLiteral("start")
                           : document->PullRequest()
                               ? QStringLiteral("#%1").arg(document->PullRequest()->Session().Located().Ref.Number)
                               : QStringLiteral("local");
            tabs.append(document == Window().ActiveDocument() ? QLatin1Char('[') + text + QLatin1Char(']') : text);
        }
        return tabs.join(QLatin1Char(' '));
    }

    // Created with the fixture, so each test starts with its own clone, service and window; Reset
    // is needed just for fresh ones within a test.
    std::unique_ptr<test::PullRequestHarness> m_harness = std::make_unique<test::PullRequestHarness>();
    QStringList m_pickerTitles;
};

TEST_F(WindowPullRequests, OpensInTheRememberedCloneAndOnlyActivatesAPullRequestAlreadyOpen)
{
    RememberClone();
    InstallPicker(std::nullopt);
    OpenLocalTab();

    // The start page exists before the request is sent, so the strip goes from "local [start]" to
    // "local [#7]": the pull request takes its place instead of adding a third tab.
    OpenUrl(Address(7), RepositoryUrl, NewStartPage());
    EXPECT_EQ(Tabs(), QStringLiteral("local [#7]"));
    EXPECT_FALSE(Window().IsInboxShown());
    DocumentViewModel* pullRequest = Window().ActiveDocument();

    // Moves away from the pull request first, so that the second request has to bring it back.
    // Comparing the pointer afterwards proves that the same document was activated, not an equal
    // one opened anew.
    Window().Activate(Window().DocumentList().front());
    OpenUrl(Address(7), RepositoryUrl, NewStartPage());
    EXPECT_EQ(Tabs(), QStringLiteral("local [#7]"));
    EXPECT_EQ(Window().ActiveDocument(), pullRequest);
    // The remembered path answered both requests; the installed picker would have recorded a title
    // had it been asked.
    EXPECT_TRUE(m_pickerTitles.isEmpty());
}

TEST_F(WindowPullRequests, WithoutAKnownCloneAsksForItOnceAndSaysWhyNothingOpenedWhereTheRequestCameFrom)
{
    struct Case
    {
        const char* Name;
        bool Picker;
        // Null and empty both mean that the repository is unknown. The picker's title then names
        // the pull request's address, and the message says "its repository".
        std::optional<QString> Repository;
        bool FromStartPage;
        // Empty when the picker must not have been asked at all.
        QString Title;
        QString Message;
    };
    // %1 takes the repository's address or the words "its repository". The wording is the same for
    // a dismissed picker and for none.
    const QString onceFrom = QStringLiteral("Open this pull request once from a clone of %1 (velmor pr), and the inbox remembers the clone.");
    const Case cases[] = {
        {"dismissed in the inbox", true, RepositoryUrl, false, QStringLiteral("Choose your clone of ") + RepositoryUrl, onceFrom.arg(RepositoryUrl)},
        {"dismissed on a start page", true, RepositoryUrl, true, QStringLiteral("Choose your clone of ") + RepositoryUrl, onceFrom.arg(RepositoryUrl)},
        {"no repository", true, std::nullopt, false, QStringLiteral("Choose your clone of ") + Address(7).toString(),
         onceFrom.arg(QStringLiteral("its repository"))},
        {"empty repository", true, QString(), false, QStringLiteral("Choose your clone of ") + Address(7).toString(),
         onceFrom.arg(QStringLiteral("its repository"))},
        {"no picker", false, RepositoryUrl, true, QString(), onceFrom.arg(RepositoryUrl)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // The window is shared by all the cases, so titles and messages left by the previous one
        // are cleared before the next request.
        m_pickerTitles.clear();
        Window().Inbox()->SetErrorMessage(std::nullopt);
        if (entry.Picker)
            InstallPicker(std::nullopt);
        else
            Window().ChooseFolder = nullptr;
        // Made in the inbox cases too, where it must stay free of any message.
        DocumentViewModel* startPage = NewStartPage();

        OpenUrl(Address(7), entry.Repository, entry.FromStartPage ? startPage : nullptr);

        EXPECT_EQ(m_pickerTitles, entry.Title.isEmpty() ? QStringList() : QStringList{entry.Title});
        EXPECT_EQ(Tabs(), QStringLiteral("[start]"));
        // The message belongs in one place: the asking start page or the inbox. The other must
        // hold null, so these two checks mirror each other.
        EXPECT_EQ(startPage->StartPage()->ErrorMessage(), entry.FromStartPage ? std::optional<QString>(entry.Message) : std::nullopt);
        EXPECT_EQ(Window().Inbox()->ErrorMessage(), entry.FromStartPage ? std::nullopt : std::optional<QString>(entry.Message));
        // The next case may get this same start page back, and an old message would then fail its
        // check.
        startPage->StartPage()->SetErrorMessage(std::nullopt);
    }
}

TEST_F(WindowPullRequests, TheChosenCloneIsRememberedForTheNextRow)
{
    // Nothing is remembered at this point, so the first request has to go through the picker,
    // which answers with the real clone.
    InstallPicker(m_harness->ClonePath);
    OpenUrl(Address(7), RepositoryUrl, nullptr);
    ASSERT_EQ(Tabs(), QStringLiteral("[#7]"));
    EXPECT_EQ(m_pickerTitles, QStringList{QStringLiteral("Choose your clone of ") + RepositoryUrl});
    // Find gives null for an unknown repository, hence the assertion before the pointer is read.
    const QString* remembered = Window().Settings().RepositoryPaths.Find(RepositoryUrl);
    ASSERT_NE(remembered, nullptr);
    // Compares with the working tree reported by the opened repository, which is the path expected
    // in the settings.
    EXPECT_EQ(*remembered, Window().ActiveDocument()->Repository()->WorkingTree());

    // Closing first matters: with the tab still open, the second request would merely activate it
    // and prove nothing about the remembered clone. The count of titles stays at 1.
    Await(Window().CloseDocumentAsync(Window().ActiveDocument()));
    OpenUrl(Address(7), RepositoryUrl, NewStartPage());
    EXPECT_EQ(Tabs(), QStringLiteral("[#7]"));
    EXPECT_EQ(m_pickerTitles.size(), 1);
}

TEST_F(WindowPullRequests, AFailureLeavesTheTabsAsTheyWereAndIsShownWhereTheRequestCameFrom)
{
    // Expected when the clone is recorded for other/repo but its remotes do not include that
    // repository.
    const QString noRemote = QStringLiteral("This clone has no remote for https://fake.test/other/repo. Run velmor inside a clone of that repository.");
    const QString unknown = QStringLiteral("Fake could not find pull request #99.");
    const QString other = QStringLiteral("https://fake.test/other/repo");
    struct Case
    {
        const char* Name;
        QUrl Address;
        QString Repository;
        bool FromStartPage;
        QString Tabs;
        bool InboxShown;
        QString Message;
    };
    const Case cases[] = {
        // Locating fails before any tab changes.
        {"another repository, from a start page", Address(7, other), other, true, QStringLiteral("local [start]"), false, noRemote},
        {"another repository, from the inbox", Address(7, other), other, false, QStringLiteral("local [start]"), true, noRemote},
        // Opening fails after the new tab took the start page's place: the start page comes back.
        {"unknown number, from a start page", Address(99), RepositoryUrl, true, QStringLiteral("local [start]"), false, unknown},
        // From the inbox, the tab that was active stays so under the inbox.
        {"unknown number, from the inbox", Address(99), RepositoryUrl, false, QStringLiteral("local [start]"), true, unknown},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // A fresh harness per case keeps remembered clones, tabs and messages from leaking into
        // the next one.
        Reset();
        // Remembering the clone under the case's own repository avoids the picker, so the failure
        // comes from locating or opening the pull request.
        RememberClone(entry.Repository);
        OpenLocalTab();
        DocumentViewModel* startPage = NewStartPage();
        // Shown after the start page was made, so that page is still the active document beneath
        // the inbox.
        if (!entry.FromStartPage)
            Window().ShowInbox();

        OpenUrl(entry.Address, entry.Repository, entry.FromStartPage ? startPage : nullptr);

        EXPECT_EQ(Tabs(), entry.Tabs);
        // Pointer equality shows that the very same start page is back, not a new one that looks
        // alike.
        EXPECT_EQ(Window().ActiveDocument(), startPage);
        // A failure must neither close an inbox that was shown nor open one that was not.
        EXPECT_EQ(Window().IsInboxShown(), entry.InboxShown);
        EXPECT_EQ(startPage->StartPage()->ErrorMessage(), entry.FromStartPage ? std::optional<QString>(entry.Message) : std::nullopt);
        EXPECT_EQ(Window().Inbox()->ErrorMessage(), entry.FromStartPage ? std::nullopt : std::optional<QString>(entry.Message));
    }
}

TEST_F(WindowPullRequests, APickedPullRequestOpensInATabOfItsOwnOrReportsInTheAskingTab)
{
    DocumentViewModel* local = OpenLocalTab();
    // A target holds an address or a number. With a number alone, the repository comes from the
    // asking tab. The local tab stays, and the pull request gets a tab beside it.
    Await(Window().OpenPullRequestInTabAsync(local, PullRequestTarget{std::nullopt, 7}));
    DocumentHarness::SettleAll();
    EXPECT_EQ(Tabs(), QStringLiteral("local [#7]"));

    Window().Activate(local);
    // The same pull request, now named by its address, must be recognised as open: no second #7
    // appears and its tab becomes active again.
    Await(Window().OpenPullRequestInTabAsync(local, PullRequestTarget{Address(7), std::nullopt}));
    EXPECT_EQ(Tabs(), QStringLiteral("local [#7]"));

    Window().Activate(local);
    // Puts the inbox in front to show that a failure brings the asking tab back into view, since
    // that is where the message appears. The inbox itself gets no message.
    Window().ShowInbox();
    Await(Window().OpenPullRequestInTabAsync(local, PullRequestTarget{std::nullopt, 99}));
    DocumentHarness::SettleAll();
    EXPECT_EQ(Tabs(), QStringLiteral("[local] #7"));
    EXPECT_FALSE(Window().IsInboxShown());
    EXPECT_EQ(local->ErrorMessage(), std::optional<QString>(QStringLiteral("Fake could not find pull request #99.")));
    EXPECT_EQ(Window().Inbox()->ErrorMessage(), std::nullopt);
}

TEST_F(WindowPullRequests, AClosedPullRequestTabReopensInItsCloneOrShowsTheTabThatHasIt)
{
    OpenLocalTab();
    // No clone is remembered yet, so the picker supplies it for the first opening.
    InstallPicker(m_harness->ClonePath);
    OpenUrl(Address(7), RepositoryUrl, nullptr);
    ASSERT_EQ(Tabs(), QStringLiteral("local [#7]"));
    Await(Window().CloseDocumentAsync(Window().ActiveDocument()));
    ASSERT_EQ(Window().ClosedTabs().size(), 1);
    // A copy, because reopening takes the entry out of the list and the last step uses it again.
    const ClosedTab closed = Window().ClosedTabs().front();
    EXPECT_EQ(closed.PullRequestUrl, std::optional<QUrl>(Address(7)));
    EXPECT_EQ(closed.ProviderBadge, std::optional<QString>(QStringLiteral("GH")));

    // Reopening also has to clear away this active start page: the result is "local [#7]" with no
    // start page left.
    NewStartPage();
    Await(Window().ReopenClosedTabAsync());
    DocumentHarness::SettleAll();
    EXPECT_EQ(Tabs(), QStringLiteral("local [#7]"));
    EXPECT_TRUE(Window().ClosedTabs().isEmpty());

    // The same entry while the pull request is open again: its tab is shown, the start page goes.
    DocumentViewModel* startPage = NewStartPage();
    Await(Window().ReopenAsync(closed, startPage));
    DocumentHarness::SettleAll();
    EXPECT_EQ(Tabs(), QStringLiteral("local [#7]"));
}

TEST_F(WindowPullRequests, AnInboxRowOpensItsPullRequestWhichThenShowsAsRecentlyViewed)
{
    RememberClone();
    Window().Inbox()->ShowSection(InboxSection::RecentlyViewed);
    // An empty section beforehand proves that the row found at the end came from this opening.
    ASSERT_TRUE(Window().Inbox()->Groups().isEmpty());
    const PullRequestSummary summary{m_harness->Provider->EntryOf(7).PullRequest, {}, false, ReviewVote::None, true, false};
    // Open hands back nothing to wait for, so settling is what lets the opening finish before the
    // checks.
    Window().Inbox()->Open(InboxItemViewModel::From(summary, m_harness->Time->GetUtcNow()));
    DocumentHarness::SettleAll();
    EXPECT_EQ(Tabs(), QStringLiteral("[#7]"));

    // The opened pull request rebuilt the inbox.
    ASSERT_EQ(Window().Inbox()->Groups().size(), 1);
    // Groups and their items are held as variants and have to be unpacked by type, hence value<>
    // at both levels.
    const auto rows = Window().Inbox()->Groups().front().value<InboxGroupViewModel>().Items;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().value<InboxItemViewModel>().Title, QStringLiteral("Make the letters longer"));
    EXPECT_EQ(rows.front().value<InboxItemViewModel>().WebUrl, std::optional<QUrl>(Address(7)));
}

TEST(WindowDeliveries, TheInstanceFileFollowsTheActiveTabAndADeliveryNoTabShowsIsNotShown)
{
    test::PullRequestHarness harness;
    QTemporaryDir folder;
    // Instance files and pipes both live in the temporary folder, apart from those of a running
    // application.
    const InstanceRegistry registry(folder.filePath(QStringLiteral("instances")));
    auto endpoint = std::make_shared<SuggestionEndpoint>(registry, folder.filePath(QStringLiteral("pipes")));
    LaunchOptions launch = LaunchOptions::Default();
    launch.RepositoryPath = harness.ClonePath;
    launch.RepositoryRequested = true;
    // A second window that borrows the harness's settings, locator, review states and clock. The
    // harness is declared first and so outlives it.
    MainWindowViewModel window(launch, std::make_shared<test::GitRepositoryOpener>(), harness.Settings, harness.Window->Locator(),
                               harness.ReviewStates, harness.Time, nullptr, nullptr, endpoint);
    // The registry names the file after the process, so the test finds it through its own process
    // id.
    const QString file = registry.PathOf(static_cast<qint32>(QCoreApplication::applicationPid()));
    // Reads the file again on every call. A file that cannot be read counts as an empty entry, so
    // a comparison fails instead of crashing.
    const auto shown = [&file] { return InstanceRegistry::Read(file).value_or(InstanceEntry{}).ReviewKey; };
    Await(window.LoadAsync());
    DocumentHarness::SettleAll();
    DocumentViewModel* local = window.ActiveDocument();
    // The key is dereferenced further down, so it must exist.
    ASSERT_TRUE(local->ReviewKey());
    EXPECT_EQ(InstanceRegistry::Read(file), (InstanceEntry{endpoint->PipeName(), local->ReviewKey()}));

    Await(window.OpenPullRequestInTabAsync(local, PullRequestTarget{std::nullopt, 7}));
    DocumentHarness::SettleAll();
    DocumentViewModel* pullRequest = window.ActiveDocument();
    const QString pullRequestKey = IReviewStateStore::Key(harness.Provider->EntryOf(7).PullRequest.Ref);
    EXPECT_EQ(shown(), std::optional<QString>(pullRequestKey));
    window.Activate(local);
    EXPECT_EQ(shown(), local->ReviewKey());
    // The active tab leaving its pull request names its local changes.
    window.Activate(pullRequest);
    // From here on both tabs show the clone's local changes and share one review key, and no tab
    // shows the pull request's key. The deliveries below depend on that.
    Await(pullRequest->LeavePullRequestForAsync(ChangeSource::Unstaged()));
    DocumentHarness::SettleAll();
    EXPECT_EQ(shown(), local->ReviewKey());

    // Deliveries: the first tab showing the review takes it; one no tab shows is not shown.
    const SuggestionDelivery forNobody{pullRequestKey, QStringLiteral("claude-code"), QStringLiteral("Claude"), {}};
    EXPECT_EQ(window.OnSuggestionsDelivered(forNobody), SuggestionDeliveryReply::NotShown());
    // Both tabs match the key, so suggestions are switched off in both; the one switched on again
    // is the one that took the delivery. That is `local`, the first in tab order.
    local->SetShowAiSuggestions(false);
    pullRequest->SetShowAiSuggestions(false);
    const SuggestionDelivery forTheClone{*local->ReviewKey(), QStringLiteral("claude-code"), QStringLiteral("Claude"), {}};
    EXPECT_EQ(window.OnSuggestionsDelivered(forTheClone), (SuggestionDeliveryReply{true, {}}));
    EXPECT_TRUE(local->ShowAiSuggestions());
    EXPECT_FALSE(pullRequest->ShowAiSuggestions());

    // Disposal removes the instance file while the window object still exists, so the check does
    // not depend on its destructor.
    Await(window.DisposeAsync());
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
} // namespace velmor
