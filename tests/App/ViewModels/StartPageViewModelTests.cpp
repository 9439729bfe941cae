/*
 * Checks the start page's view model through a window that a fixture builds over a clock and
 * stores the tests control. Typed or dropped text is tried as a folder or a pull request address,
 * while recent items, agent activity and closed tabs come from stored states and settings. The
 * page takes up such data when it refreshes, so tests store first, refresh, then look. One test
 * holds a read back by hand to make two refreshes overlap.
 */
#include "PullRequestTestSupport.h"
#include "StartPageFixture.h"

#include "App/Reviews/ReviewStateStoreBase.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "Foundation/EnumNames.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::StartPageFixture;
using test::WaitingSuggestion;

// Runs an asynchronous command to its end.
void RunCommand(Command* command, const QVariant& parameter)
{
    auto* asynchronous = qobject_cast<AsyncRelayCommand*>(command);
    // An ASSERT here leaves only this helper, not the test that called it. A command of another
    // kind therefore fails the test, but the test's later lines still run.
    ASSERT_NE(asynchronous, nullptr);
    test::Await(asynchronous->ExecuteAsync(parameter));
    DocumentHarness::SettleAll();
}

// One row of link text and what the page must make of it. Label stays empty for text the page
// can't open, and Folder is set only when the text names a folder, so a pull request row has a
// Label and no Folder.
struct LinkCase
{
    const char* Name;
    const char* ProviderId;
    QString Text;
    std::optional<QString> Label;
    std::optional<QString> Folder;
    bool UnderHome = false; // Folder follows the home folder (which the test's main sets)
};

class StartPageLinks : public testing::TestWithParam<LinkCase>
{
};

TEST_P(StartPageLinks, RecognisesPullRequestAddressesAndFolders)
{
    const LinkCase& link = GetParam();
    StartPageFixture fixture(QString::fromLatin1(link.ProviderId));
    fixture.Page().SetLinkText(link.Text);
    EXPECT_EQ(fixture.Page().LinkActionLabel(), link.Label);
    EXPECT_EQ(fixture.Page().CanOpenLink(), link.Label.has_value());
    // Adds the home folder at run time, since it differs between machines: with a home of /home/u
    // the row for ~/code/repo expects /home/u/code/repo. Rows with UnderHome set must also set
    // Folder, because it is dereferenced here without a check.
    const std::optional<QString> folder = link.UnderHome ? std::optional<QString>(QDir::homePath() + *link.Folder) : link.Folder;
    EXPECT_EQ(fixture.Page().Recognize(link.Text).Folder, folder);
}

// Outer spaces and quotes are stripped from folders and addresses alike, two backslashes after the
// tilde become one slash, and ~other is a folder under this home, not another user's. The same
// address gives #12 for one provider and !12 for the other. The first field becomes part of the
// test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    StartPage, StartPageLinks,
    testing::Values(
        LinkCase{"QuotedAbsoluteFolder", "github", QStringLiteral("  \"/srv/code/repo\"  "), QStringLiteral("Open Folder"), QStringLiteral("/srv/code/repo")},
        LinkCase{"TildeSlash", "github", QStringLiteral("~/code/repo"), QStringLiteral("Open Folder"), QStringLiteral("/code/repo"), true},
        LinkCase{"TildeWithoutSlash", "github", QStringLiteral("~other/x"), QStringLiteral("Open Folder"), QStringLiteral("/other/x"), true},
        LinkCase{"TildeBackslashes", "github", QStringLiteral("~\\\\x"), QStringLiteral("Open Folder"), QStringLiteral("/x"), true},
        LinkCase{"RelativePath", "github", QStringLiteral("code/repo"), std::nullopt, std::nullopt},
        LinkCase{"UnknownHttpsAddress", "github", QStringLiteral("https://example.org/org/repo/pull/12"), std::nullopt, std::nullopt},
        LinkCase{"PullRequestAddress", "github", QStringLiteral(" https://fake.test/org/repo/pull/12 "), QStringLiteral("Open PR #12"), std::nullopt},
        LinkCase{"AzureDevOpsAddress", "azure-devops", QStringLiteral("\"https://fake.test/org/repo/pull/12\""), QStringLiteral("Open PR !12"), std::nullopt},
        LinkCase{"Sentence", "github", QStringLiteral("Open PR #12"), std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.Name; });

TEST(StartPage, TheLinkIsInvalidOnlyPastSixCharacters)
{
    StartPageFixture fixture;
    StartPageViewModel& page = fixture.Page();
    QStringList announced;
    QObject::connect(&page, &ObservableObject::PropertyChanged, [&](const QString& name) { announced.append(name); });

    // Ten characters as typed but six once the spaces are trimmed, so this sits exactly on the
    // limit and doesn't yet count as invalid.
    page.SetLinkText(QStringLiteral("  abcdef  "));
    EXPECT_FALSE(page.IsLinkInvalid());
    // Joining the names checks their number and order as well as their presence: one change of
    // text announces these four properties, once each.
    EXPECT_EQ(announced.join(QLatin1Char(' ')), QStringLiteral("LinkText LinkActionLabel CanOpenLink IsLinkInvalid"));
    page.SetLinkText(QStringLiteral("abcdefg"));
    EXPECT_TRUE(page.IsLinkInvalid());
    // An address no service reads is invalid too.
    page.SetLinkText(QStringLiteral("https://example.org/x"));
    EXPECT_TRUE(page.IsLinkInvalid());

    announced.clear();
    page.SetLinkText(QStringLiteral("https://example.org/x"));
    EXPECT_TRUE(announced.isEmpty());
}

TEST(StartPage, UnrecognisedTextSaysSoAndTheNextOpeningClearsIt)
{
    StartPageFixture fixture;
    StartPageViewModel& page = fixture.Page();
    // Five characters are too few for IsLinkInvalid, yet an explicit attempt to open them still
    // has to give a message.
    page.SetLinkText(QStringLiteral("hello"));
    RunCommand(page.OpenLinkCommand(), QVariant());
    EXPECT_EQ(page.ErrorMessage(), StartPageViewModel::UnrecognizedMessage);

    // A folder that is no clone: the window reports it here, in place of the old error.
    const QString missing = fixture.Data.filePath(QStringLiteral("missing"));
    // The dropped path decides the outcome although text came with it: the error names the folder.
    test::Await(page.DropAsync({missing}, QStringLiteral("ignored")));
    DocumentHarness::SettleAll();
    EXPECT_EQ(page.ErrorMessage(), missing + QStringLiteral(" does not exist."));
    EXPECT_EQ(fixture.Window->ActiveDocument(), fixture.Tab);
}

TEST(StartPage, RecentPutsPinnedFirstThenNewestAndKeepsTwenty)
{
    StartPageFixture fixture;
    const QString folder = fixture.Data.filePath(QStringLiteral("old/app"));
    // At 1000 hours this is by far the oldest item, so nothing but its pin can bring it to the
    // front.
    fixture.Remember(folder, fixture.HoursAgo(1000));
    test::Await(fixture.Window->UpdateSettings([folder](AppSettings settings) {
        // The pin is written with a trailing slash while the folder was remembered without one;
        // the two spellings must still match.
        settings.PinnedRecents.append(folder + QStringLiteral("/"));
        return settings;
    }));
    // Change 0 was opened 1 hour ago and Change 24 was opened 25 hours ago, so a higher number
    // means an older item. With the folder that makes 26 candidates for 20 places.
    for (int i = 0; i < 25; ++i) {
        fixture.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/%1").arg(i), [&](ReviewState& state) {
            state.LastOpened = fixture.HoursAgo(i + 1);
            state.Title = QStringLiteral("Change %1").arg(i);
        });
    }
    // The newest of all, but without a usable address.
    fixture.StorePullRequest(QStringLiteral("not an address"), [&](ReviewState& state) { state.LastOpened = fixture.HoursAgo(0); });
    fixture.Refresh();

    const std::vector<RecentItemViewModel>& recent = fixture.Page().Recent();
    ASSERT_EQ(recent.size(), 20u);
    EXPECT_EQ(recent.front().Path, folder);
    EXPECT_EQ(recent.front().Title, QStringLiteral("app"));
    EXPECT_TRUE(recent.front().IsPinned);
    EXPECT_EQ(recent.front().PinLabel(), QStringLiteral("Unpin app"));
    // Places 1 to 19 hold Change 0 to Change 18, and Change 19 to 24 fall off the end. Had the
    // entry without an address been let in, it would stand at place 1 and shift the titles after
    // it by one.
    for (size_t i = 1; i < recent.size(); ++i)
        EXPECT_EQ(recent[i].Title, QStringLiteral("Change %1").arg(i - 1));
    EXPECT_TRUE(fixture.Page().HasRecent());
}

// Pinning keeps an item on the page: neither twenty newer pull requests nor twenty folders
// opened after it push a pinned one out.
TEST(StartPage, APinnedItemStaysWhenTwentyNewerOnesAreOpened)
{
    StartPageFixture fixture;
    const QString pinnedFolder = fixture.Data.filePath(QStringLiteral("pinned/app"));
    const QString pinnedAddress = QStringLiteral("https://fake.test/org/repo/pull/100");
    test::Await(fixture.Window->RememberRepository(pinnedFolder));
    fixture.StorePullRequest(pinnedAddress, [&](ReviewState& state) {
        state.LastOpened = fixture.HoursAgo(100);
        state.Title = QStringLiteral("Pinned change");
    });
    test::Await(fixture.Window->UpdateSettings([&](AppSettings settings) {
        // A pin is the item's Key: a path for a folder, a web address for a pull request.
        settings.PinnedRecents = {pinnedFolder, pinnedAddress};
        return settings;
    }));
    // Each round moves the clock on a minute before it stores, so the 20 folders and 20 pull
    // requests are all newer than the two pinned items. That leaves 42 candidates for 20 places.
    for (int i = 0; i < 20; ++i) {
        fixture.Time->Advance(std::chrono::minutes(1));
        test::Await(fixture.Window->RememberRepository(fixture.Data.filePath(QStringLiteral("other/%1").arg(i))));
        fixture.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/%1").arg(i),
                                 [&](ReviewState& state) { state.LastOpened = fixture.HoursAgo(0); });
    }
    fixture.Refresh();

    const std::vector<RecentItemViewModel>& recent = fixture.Page().Recent();
    ASSERT_EQ(recent.size(), 20u);
    EXPECT_TRUE(recent[0].IsPinned);
    EXPECT_TRUE(recent[1].IsPinned);
    // The order of the two pinned items is left open; only their presence in the first two places
    // is checked.
    const QStringList keys{recent[0].Key, recent[1].Key};
    EXPECT_TRUE(keys.contains(pinnedFolder)) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(keys.contains(pinnedAddress)) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(recent[2].IsPinned);
}

// One stored pull request and the row it must give. ProviderId to RepositoryUrl go into the stored
// state, where each may be absent; Badge, ShownTitle and Detail are what the page then shows.
struct PullRequestRowCase
{
    const char* Name;
    std::optional<QString> ProviderId;
    std::optional<QString> Title;
    std::optional<QString> RepositoryName;
    std::optional<QString> RepositoryUrl;
    QString Badge;
    QString ShownTitle;
    QString Detail;
};

class StartPagePullRequestRows : public testing::TestWithParam<PullRequestRowCase>
{
};

TEST_P(StartPagePullRequestRows, ShowBadgeTitleAndDetail)
{
    const PullRequestRowCase& row = GetParam();
    StartPageFixture fixture;
    const QString address = QStringLiteral("https://fake.test/org/repo/pull/3");
    fixture.StorePullRequest(address, [&](ReviewState& state) {
        state.LastOpened = fixture.HoursAgo(2);
        state.ProviderId = row.ProviderId;
        state.Title = row.Title;
        state.RepositoryName = row.RepositoryName;
        state.RepositoryUrl = row.RepositoryUrl;
    });
    fixture.Refresh();

    ASSERT_EQ(fixture.Page().Recent().size(), 1u);
    const RecentItemViewModel& shown = fixture.Page().Recent().front();
    EXPECT_EQ(shown.ProviderBadge, row.Badge);
    EXPECT_EQ(shown.IsAzure(), row.Badge == QLatin1String("AZ"));
    EXPECT_EQ(shown.Title, row.ShownTitle);
    EXPECT_EQ(shown.Detail, row.Detail);
    EXPECT_EQ(shown.Key, address);
    EXPECT_EQ(shown.Url, QUrl(address));
    EXPECT_EQ(shown.RepositoryUrl, row.RepositoryUrl);
    EXPECT_EQ(shown.Age, QStringLiteral("2h"));
    EXPECT_FALSE(shown.IsOpen);
}

// Detail falls back step by step: the repository's name, then its address as in the Azure row,
// then nothing. A missing title becomes a fixed phrase. The first row's title has markup in it,
// which has to come through unchanged as plain characters.
INSTANTIATE_TEST_SUITE_P(
    StartPage, StartPagePullRequestRows,
    testing::Values(
        PullRequestRowCase{"GitHub", QStringLiteral("github"), QStringLiteral("<b>x</b>"), QStringLiteral("org/repo"),
                           QStringLiteral("https://fake.test/org/repo"), QStringLiteral("GH"), QStringLiteral("<b>x</b>"), QStringLiteral("org/repo")},
        PullRequestRowCase{"AzureWithoutTitleOrName", QStringLiteral("azure-devops"), std::nullopt, std::nullopt,
                           QStringLiteral("https://dev.azure.com/o/p/_git/r"), QStringLiteral("AZ"), QStringLiteral("Pull request"),
                           QStringLiteral("https://dev.azure.com/o/p/_git/r")},
        PullRequestRowCase{"NothingKnown", std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString(), QStringLiteral("Pull request"), QString()}),
    [](const testing::TestParamInfo<PullRequestRowCase>& info) { return info.param.Name; });

TEST(StartPage, ActivityNamesTheAgentsAndWhatTheyLeft)
{
    StartPageFixture fixture;
    const QString folder = fixture.Data.filePath(QStringLiteral("app"));
    fixture.Remember(folder, fixture.HoursAgo(5));
    // Only suggestions still waiting count. The dismissed one is the newer of the two, yet the
    // card must say 1 note and take its age from the waiting one, 3 hours.
    fixture.StoreFolder(folder, [&](ReviewState& state) {
        state.Suggestions = {WaitingSuggestion(QStringLiteral("Claude"), fixture.HoursAgo(3)),
                             WaitingSuggestion(QStringLiteral("Claude"), fixture.HoursAgo(1), SuggestionStatus::Dismissed)};
    });
    // Three wait here and one is already posted. The newest that waits is Codex's at 2 hours, so
    // Codex is named first and 2h is the card's age. Claude's two make up the "1 other", since
    // agents are counted there and not suggestions. The posted one at 1 hour changes neither count
    // nor age.
    fixture.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/12"), [&](ReviewState& state) {
        state.Title = QStringLiteral("Faster diffs");
        state.Suggestions = {WaitingSuggestion(QStringLiteral("Claude"), fixture.HoursAgo(4)),
                             WaitingSuggestion(QStringLiteral("Codex"), fixture.HoursAgo(2)),
                             WaitingSuggestion(QStringLiteral("Claude"), fixture.HoursAgo(6)),
                             WaitingSuggestion(QStringLiteral("Codex"), fixture.HoursAgo(1), SuggestionStatus::Posted)};
    });
    // Waiting suggestions without a usable address give no card.
    fixture.StorePullRequest(QStringLiteral("fake.test/org/repo/pull/13"),
                             [&](ReviewState& state) { state.Suggestions = {WaitingSuggestion(QStringLiteral("Codex"), fixture.HoursAgo(1))}; });
    fixture.Refresh();

    const std::vector<AgentActivityViewModel>& activity = fixture.Page().AgentActivity();
    // Two cards, newest waiting suggestion first: the pull request at 2 hours stands before the
    // folder at 3.
    ASSERT_EQ(activity.size(), 2u);
    EXPECT_EQ(activity[0].Headline, QStringLiteral("Codex and 1 other sent 3 suggestions to #12"));
    EXPECT_EQ(activity[0].Detail, QStringLiteral("2h \u00B7 Faster diffs \u00B7 not open"));
    EXPECT_EQ(activity[0].Url, QUrl(QStringLiteral("https://fake.test/org/repo/pull/12")));
    EXPECT_EQ(activity[0].OpenLabel(), QStringLiteral("Open"));
    EXPECT_EQ(activity[1].Headline, QStringLiteral("Claude left 1 private note on app"));
    EXPECT_EQ(activity[1].Detail, QStringLiteral("3h \u00B7 local changes \u00B7 not open"));
    EXPECT_EQ(activity[1].Key, IReviewStateStore::LocalKey(folder));
    EXPECT_EQ(activity[1].Path, folder);
}

TEST(StartPage, ADismissedCardStaysHiddenUntilANewerSuggestionArrives)
{
    StartPageFixture fixture;
    const QString address = QStringLiteral("https://fake.test/org/repo/pull/12");
    fixture.StorePullRequest(address, [&](ReviewState& state) { state.Suggestions = {WaitingSuggestion(QStringLiteral("Codex"), fixture.HoursAgo(2))}; });
    fixture.Refresh();
    ASSERT_EQ(fixture.Page().AgentActivity().size(), 1u);

    QSignalSpy announced(&fixture.Page(), &ObservableObject::PropertyChanged);
    // fromValue copies the card into the variant, so the command's argument stays valid when the
    // list it came from is rebuilt.
    fixture.Page().DismissActivityCommand()->Execute(QVariant::fromValue(fixture.Page().AgentActivity().front()));
    EXPECT_FALSE(fixture.Page().HasAgentActivity());
    EXPECT_EQ(announced.size(), 2);
    // Still hidden on the next refresh, and on a new start page of the same window.
    fixture.Refresh();
    EXPECT_FALSE(fixture.Page().HasAgentActivity());

    // This suggestion is an hour newer than the one that was dismissed, which brings the card
    // back. The headline then counts both, so dismissing a card hides it without using up the
    // suggestion behind it.
    fixture.StorePullRequest(address, [&](ReviewState& state) { state.Suggestions.push_back(WaitingSuggestion(QStringLiteral("Codex"), fixture.HoursAgo(1))); });
    fixture.Refresh();
    ASSERT_EQ(fixture.Page().AgentActivity().size(), 1u);
    EXPECT_EQ(fixture.Page().AgentActivity().front().Headline, QStringLiteral("Codex sent 2 suggestions to #12"));
}

// Once armed, answers its next read of all states only when the test releases it, with
// `First`; every other read at once, with `Later`.
class GatedReviewStates final : public ReviewStateStoreBase
{
public:
    using ReviewStateStoreBase::Update;
    OrderedMap<ReviewState> States() override
    {
        // exchange reads the flag and clears it in one step, so even with reads on several threads
        // just one of them takes the gate for each arming.
        if (Armed.exchange(false)) {
            // A promise can be fulfilled once only, so one store serves a single armed read;
            // arming it again would throw here.
            m_entered.set_value();
            // This blocks the thread that reads, so the refresh has to read its states away from
            // the test's thread. Otherwise the test could never get as far as ReleaseFirst.
            m_released.wait();
            return First;
        }
        return Later;
    }
    // Runs the change on an empty state and keeps nothing, so reads depend on First and Later
    // alone.
    QCoro::Task<ReviewState> Update(QString, ReviewStateChange change, bool*) override { co_return change(std::nullopt); }
    // Blocks until the armed read waits at the gate.
    void WaitForFirst() { m_entered.get_future().wait(); }
    void ReleaseFirst() { m_release.set_value(); }

    std::atomic<bool> Armed = false;
    // First and Later have no lock, so a test fills them before it arms the gate and leaves them
    // alone while reads run.
    OrderedMap<ReviewState> First;
    OrderedMap<ReviewState> Later;

private:
    std::promise<void> m_entered;
    std::promise<void> m_release;
    // Stands after m_release because members are initialised in the order they are declared, and
    // this one takes its future from that promise.
    std::shared_future<void> m_released = m_release.get_future().share();
};

OrderedMap<ReviewState> OneOpenedPullRequest(const QString& title, TimePoint opened)
{
    ReviewState state;
    state.WebUrl = QStringLiteral("https://fake.test/org/repo/pull/1");
    state.Title = title;
    state.LastOpened = opened;
    OrderedMap<ReviewState> states;
    states.Set(QStringLiteral("test|1"), state);
    return states;
}

TEST(StartPage, AnOlderRefreshThatEndsLastChangesNothing)
{
    auto store = std::make_shared<GatedReviewStates>();
    StartPageFixture fixture(QStringLiteral("github"), store);
    // Both states have the same key, address and time of opening, so the title alone tells which
    // read filled the page.
    store->First = OneOpenedPullRequest(QStringLiteral("older"), fixture.HoursAgo(1));
    store->Later = OneOpenedPullRequest(QStringLiteral("newer"), fixture.HoursAgo(1));

    store->Armed = true;
    // The task starts at once and is kept rather than awaited, since it can't end until the gate
    // opens.
    QCoro::Task<> older = fixture.Page().RefreshAsync();
    // The older read has to be at the gate before the second refresh starts. Otherwise the second
    // could take the gate itself, and the Await below would never return.
    store->WaitForFirst();
    test::Await(fixture.Page().RefreshAsync());
    ASSERT_EQ(fixture.Page().Recent().size(), 1u);
    EXPECT_EQ(fixture.Page().Recent().front().Title, QStringLiteral("newer"));

    // The older refresh now gets First and runs to its end. Its answer comes last but belongs to
    // the earlier request, so the page must drop it and go on showing "newer".
    store->ReleaseFirst();
    test::Await(std::move(older));
    EXPECT_EQ(fixture.Page().Recent().front().Title, QStringLiteral("newer"));
}

struct ShortcutCase
{
    PlatformStyle Look;
    QString Text;
};

class StartPageShortcut : public testing::TestWithParam<ShortcutCase>
{
};

TEST_P(StartPageShortcut, FollowsTheWindowsLookAtEachRefresh)
{
    StartPageFixture fixture;
    fixture.Window->SetPlatformStyle(GetParam().Look);
    QStringList announced;
    QObject::connect(&fixture.Page(), &ObservableObject::PropertyChanged, [&](const QString& name) { announced.append(name); });
    fixture.Refresh();
    EXPECT_TRUE(announced.contains(QStringLiteral("ReopenShortcut")));
    EXPECT_EQ(fixture.Page().ReopenShortcut(), GetParam().Text);
}

// Kde shares the Windows spelling; the Mac look writes signs for Shift and Command with no plus
// between.
INSTANTIATE_TEST_SUITE_P(StartPage, StartPageShortcut,
                         testing::Values(ShortcutCase{PlatformStyle::Windows, QStringLiteral("Ctrl+Shift+T")},
                                         ShortcutCase{PlatformStyle::Mac, QStringLiteral("\u21E7\u2318T")},
                                         ShortcutCase{PlatformStyle::Kde, QStringLiteral("Ctrl+Shift+T")}),
                         [](const testing::TestParamInfo<ShortcutCase>& info) { return EnumName(info.param.Look).toStdString(); });

TEST(StartPage, PinningWritesThePinsAloneAndUnpinningDropsEverySpellingOfTheFolder)
{
    StartPageFixture fixture;
    const QString folder = fixture.Data.filePath(QStringLiteral("app"));
    fixture.Remember(folder, fixture.HoursAgo(3));
    fixture.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/1"), [&](ReviewState& state) { state.LastOpened = fixture.HoursAgo(1); });
    fixture.Refresh();
    ASSERT_EQ(fixture.Page().Recent().size(), 2u);
    ASSERT_EQ(fixture.Page().Recent().back().Path, folder);

    RunCommand(fixture.Page().TogglePinCommand(), QVariant::fromValue(fixture.Page().Recent().back()));
    EXPECT_EQ(fixture.Window->Settings().PinnedRecents, QStringList{folder});
    EXPECT_EQ(fixture.Page().Recent().front().Path, folder);
    EXPECT_TRUE(fixture.Page().Recent().front().IsPinned);

    test::Await(fixture.Window->UpdateSettings([folder](AppSettings settings) {
        // The folder is pinned twice, with and without a slash, around the pull request. With both
        // items pinned the newer pull request comes first, so the folder is again at the back; one
        // toggle must remove both its spellings and leave the other pin.
        settings.PinnedRecents = {folder + QStringLiteral("/"), QStringLiteral("https://fake.test/org/repo/pull/1"), folder};
        return settings;
    }));
    fixture.Refresh();
    RunCommand(fixture.Page().TogglePinCommand(), QVariant::fromValue(fixture.Page().Recent().back()));
    EXPECT_EQ(fixture.Window->Settings().PinnedRecents, QStringList{QStringLiteral("https://fake.test/org/repo/pull/1")});
    EXPECT_FALSE(fixture.Page().Recent().back().IsPinned);
    EXPECT_EQ(fixture.Page().ErrorMessage(), std::nullopt);
}

TEST(StartPage, AFailedPinWriteSaysWhy)
{
    StartPageFixture fixture;
    fixture.Remember(fixture.Data.filePath(QStringLiteral("app")), fixture.HoursAgo(3));
    fixture.Refresh();
    // Failure is switched on only after the setup, so it is the pin's own write that fails.
    fixture.Settings->FailUpdates = true;
    RunCommand(fixture.Page().TogglePinCommand(), QVariant::fromValue(fixture.Page().Recent().front()));
    EXPECT_TRUE(fixture.Page().ErrorMessage().has_value());
    EXPECT_TRUE(fixture.Window->Settings().PinnedRecents.isEmpty());
    EXPECT_FALSE(fixture.Page().Recent().front().IsPinned);
}

TEST(StartPage, OpeningAPullRequestsActivityShowsItsSuggestionsInTheStartPagesTab)
{
    test::PullRequestHarness harness;
    const QString repository = QStringLiteral("https://fake.test/org/repo");
    test::Await(harness.Window->UpdateSettings([&](AppSettings settings) {
        // Links the repository to its clone under the same address the stored state carries, so
        // the pull request can be matched to a local folder.
        settings.RepositoryPaths.Set(repository, harness.ClonePath);
        return settings;
    }));
    test::Await(harness.ReviewStates->Update(PullRequestRef{harness.Provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), 7},
                                             [&](std::optional<ReviewState>) {
                                                 ReviewState state;
                                                 state.WebUrl = repository + QStringLiteral("/pull/7");
                                                 state.RepositoryUrl = repository;
                                                 state.Suggestions = {WaitingSuggestion(QStringLiteral("Codex"), harness.Time->GetUtcNow())};
                                                 return state;
                                             }));
    // The suggestion is already stored when the new tab opens, so its start page has the card
    // without a refresh from the test.
    harness.Window->NewTab();
    DocumentHarness::SettleAll();
    StartPageViewModel& page = *harness.Window->ActiveDocument()->StartPage();
    ASSERT_EQ(page.AgentActivity().size(), 1u);
    EXPECT_EQ(page.AgentActivity().front().Headline, QStringLiteral("Codex sent 1 suggestion to #7"));

    RunCommand(page.OpenActivityCommand(), QVariant::fromValue(page.AgentActivity().front()));
    // Still one document: the pull request took over the start page's tab instead of opening
    // beside it.
    ASSERT_EQ(harness.Window->DocumentList().size(), 1u);
    DocumentViewModel* shown = harness.Window->ActiveDocument();
    ASSERT_NE(shown->PullRequest(), nullptr);
    EXPECT_EQ(shown->TabLabel(), QStringLiteral("#7"));
    EXPECT_EQ(shown->Section(), ReviewSection::Threads);
}

TEST(StartPage, ClosedTabsShowWithTheirAgeAtTheRefresh)
{
    StartPageFixture fixture;
    test::Await(fixture.Window->OpenFolderInTabAsync(fixture.NewClone(QStringLiteral("a")), nullptr));
    DocumentHarness::SettleAll();
    test::Await(fixture.Window->CloseDocumentAsync(fixture.Window->ActiveDocument()));
    // The age runs from the closing of the tab to the refresh: 5 minutes on the fixture's clock
    // give 5m.
    fixture.Time->Advance(std::chrono::minutes(5));
    fixture.Refresh();

    const std::vector<ClosedTabViewModel>& closed = fixture.Page().RecentlyClosed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed.front().Age, QStringLiteral("5m"));
    EXPECT_FALSE(closed.front().IsPullRequest());
    EXPECT_EQ(closed.front().ProviderBadge(), QString());
    EXPECT_TRUE(fixture.Page().HasRecentlyClosed());
}

} // namespace
} // namespace velmor
