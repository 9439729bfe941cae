/*
 * Drives the inbox view model against a fake provider, an in-memory state store and a clock that
 * moves only when a test advances it. The inbox reads its settings through a callback, so a test
 * edits m_settings in place and then polls, refreshes or rebuilds to have the change taken up.
 * Pull requests go into the fake, come in through a refresh and are read back from the groups the
 * inbox shows. A test that needs another clock or provider must build a new inbox over it. The
 * InboxItem tests need no inbox: they check the row made from one summary.
 */
#include "DocumentTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/InMemoryReviewStateStore.h"
#include "App/ViewModels/InboxViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Review/PullRequestSummary.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "fakes/FakePullRequestProvider.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::FakePullRequestProvider;

// An inbox over settings a test changes, fake services and a manual clock.
class InboxTest : public testing::Test
{
protected:
    InboxTest()
    {
        // Zero stands for no polling, so moving the clock fetches nothing unless a test sets an
        // interval and starts polling itself.
        m_settings.InboxRefreshMinutes = 0;
        // The callback returns a copy of m_settings as it is at that moment, which is why tests
        // may fill in accounts after the inbox has been built.
        m_inbox = std::make_unique<InboxViewModel>([this] { return m_settings; }, m_locator, m_states, m_time);
    }
    // One test disposes of its inbox itself, so this can be the second call on the same object;
    // Dispose has to allow that.
    ~InboxTest() override { m_inbox->Dispose(); }

    // The defaults give an account on the fake's own host, so most tests pass just the
    // organization. The last field stays empty.
    ProviderAccount Account(const QString& organization, const QString& host = QString::fromLatin1(FakePullRequestProvider::Host),
                            const QString& provider = QStringLiteral("fake"))
    {
        return ProviderAccount{provider, host, organization, {}};
    }
    // A pull request of ORG/repo that the user must review, created `age` before now.
    FakePullRequestProvider::Entry& Review(FakePullRequestProvider& provider, const QString& organization, int number,
                                           std::chrono::hours age = std::chrono::hours(1))
    {
        // Add hands back a reference to the entry in the fake, so a caller can go on changing it
        // after Review returns, as the calendar test does with CreatedAt.
        FakePullRequestProvider::Entry& entry = provider.Add(organization, QStringLiteral("repo"), number, QStringLiteral("topic"));
        // The age is counted from the fixture's clock at the time of this call, so a test that
        // replaces m_time has to do so first.
        entry.PullRequest.CreatedAt = m_time->GetUtcNow() - age;
        return entry;
    }
    // Blocks until the refresh has run to its end, so groups, counts and messages can be checked
    // on the next line. The flag separates a refresh asked for by hand from a timed one.
    void Refresh(bool interactive = false)
    {
        test::Await(m_inbox->RefreshAsync(interactive));
    }
    // Collects the Repository text of each row, such as "octo/repo #1", not its title. Groups are
    // flattened in the order shown, so one comparison checks which rows there are and how they are
    // sorted, across group borders.
    QStringList Titles() const
    {
        QStringList titles;
        for (const QVariant& group : m_inbox->Groups()) {
            for (const QVariant& item : group.value<InboxGroupViewModel>().Items)
                titles.append(item.value<InboxItemViewModel>().Repository);
        }
        return titles;
    }

    AppSettings m_settings = AppSettings::Default();
    std::shared_ptr<FakePullRequestProvider> m_fake = std::make_shared<FakePullRequestProvider>();
    // Reads m_fake while the members are being initialised, so m_fake has to stay declared above
    // it.
    std::shared_ptr<PullRequestLocator> m_locator =
        std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{m_fake});
    std::shared_ptr<InMemoryReviewStateStore> m_states = std::make_shared<InMemoryReviewStateStore>();
    std::shared_ptr<ManualTimeProvider> m_time = std::make_shared<ManualTimeProvider>();
    // Declared last so that it is destroyed first, while the settings its callback reads still
    // exist.
    std::unique_ptr<InboxViewModel> m_inbox;
};

TEST_F(InboxTest, AnIntervalOfZeroMakesNoTimerAndFifteenTicksEveryFifteenMinutes)
{
    m_settings.Accounts = {Account(QStringLiteral("octo"))};
    m_inbox->StartPolling();
    // Two hours would hold eight ticks of fifteen minutes, so an empty call list shows that zero
    // is not taken for some default interval.
    m_time->Advance(std::chrono::hours(2));
    test::DocumentHarness::SettleAll();
    EXPECT_TRUE(m_fake->Calls.isEmpty());

    m_settings.InboxRefreshMinutes = 15;
    // Polling is started again because the new interval is taken up here. Starting does not fetch
    // at once: the first call comes after a full interval.
    m_inbox->StartPolling();
    // Stops one minute short of the interval, so the next advance of one minute pins the tick to
    // exactly fifteen.
    m_time->Advance(std::chrono::minutes(14));
    test::DocumentHarness::SettleAll();
    EXPECT_TRUE(m_fake->Calls.isEmpty());
    m_time->Advance(std::chrono::minutes(1));
    // A tick only starts asynchronous work; the fake's calls can be counted once that has settled.
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(m_fake->Calls, QStringList{QStringLiteral("ListMine octo")});
    // Must stop the test on failure, as the next line indexes the list.
    ASSERT_EQ(m_fake->Prompts.size(), 1u);
    // A timed refresh runs with prompts suppressed, so that polling in the background does not ask
    // the user to sign in.
    EXPECT_TRUE(m_fake->Prompts[0].Suppressed());
    // A second interval without another StartPolling shows that the timer repeats.
    m_time->Advance(std::chrono::minutes(15));
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(m_fake->Calls.size(), 2);
}

TEST_F(InboxTest, AnOrganisationOnTwoHostsIsLabelledByHostAndOneOnlyOnceByItself)
{
    // "octo" and "OCTO" differ in case and host but count as one organization name, so both need
    // the host in front. "solo" occurs once and stands by itself.
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("OCTO"), QStringLiteral("git.contoso.example")),
                           Account(QStringLiteral("solo"))};
    QStringList labels;
    // The options come straight from the settings, with no refresh before. "All accounts" takes
    // index 0, so the first account has index 1.
    for (const QVariant& option : m_inbox->AccountOptions())
        labels.append(option.value<InboxAccountOption>().Label);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("All accounts"), QStringLiteral("fake.test \u00B7 octo"),
                                   QStringLiteral("git.contoso.example \u00B7 OCTO"), QStringLiteral("solo")}));
}

TEST_F(InboxTest, TheAccountFilterHidesRowsAndNamesWhereTheyAre)
{
    struct Case
    {
        const char* Name;
        // One entry for each hidden pull request, so a repeated name means several in the same
        // account. Both cases hide three; what differs is whether they share one account, which
        // the detail text can then name.
        QStringList HiddenOrganizations;
        QString Detail;
    };
    const Case cases[] = {
        {"two other accounts", {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("c")},
         QStringLiteral("needing your review are in other accounts")},
        {"one other account", {QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("b")}, QStringLiteral("needing your review are in b")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        auto fake = std::make_shared<FakePullRequestProvider>();
        // Each case gets its own fake, or the second would also list the pull requests of the
        // first. The locator is given its providers when it is built and the inbox its locator, so
        // both are built again.
        m_locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{fake});
        m_inbox = std::make_unique<InboxViewModel>([this] { return m_settings; }, m_locator, m_states, m_time);
        m_settings.Accounts = {Account(QStringLiteral("a")), Account(QStringLiteral("b")), Account(QStringLiteral("c"))};
        Review(*fake, QStringLiteral("a"), 1);
        Review(*fake, QStringLiteral("a"), 2);
        // Starts at 10 to keep the hidden numbers apart from 1 and 2 in account a.
        int number = 10;
        for (const QString& organization : entry.HiddenOrganizations)
            Review(*fake, organization, number++);
        Refresh();
        // Index 0 is "All accounts", so 1 chooses account a, which has two of the five pull
        // requests.
        m_inbox->SetAccountIndex(1);

        EXPECT_EQ(Titles().size(), 2);
        // The section count ignores the account filter: 2 shown and 3 hidden make 5, and the texts
        // below split that same total.
        EXPECT_EQ(m_inbox->NeedsMyReviewCount(), 5);
        EXPECT_TRUE(m_inbox->IsAccountFiltered());
        EXPECT_TRUE(m_inbox->HasHidden());
        EXPECT_EQ(m_inbox->ShownOfTotal(), QStringLiteral("2 of 5"));
        EXPECT_EQ(m_inbox->HiddenLead(), QStringLiteral("3 more pull requests"));
        EXPECT_EQ(m_inbox->HiddenByFilter(), QStringLiteral("3 hidden by the account filter"));
        EXPECT_EQ(m_inbox->HiddenDetail(), entry.Detail);
        m_inbox->Dispose();
    }
}

TEST_F(InboxTest, TheChosenAccountFollowsReorderingAndFallsBackWhenRemoved)
{
    m_settings.Accounts = {Account(QStringLiteral("a")), Account(QStringLiteral("b"))};
    m_inbox->Rebuild();
    // Index 2 is b, since "All accounts" comes before a and b.
    m_inbox->SetAccountIndex(2);

    m_settings.Accounts = {Account(QStringLiteral("b")), Account(QStringLiteral("a"))};
    m_inbox->Rebuild();
    // After the swap b stands at index 1. The choice is kept by account and the index is worked
    // out anew; keeping the number 2 would have switched the user to a.
    EXPECT_EQ(m_inbox->AccountIndex(), 1);
    EXPECT_EQ(m_inbox->ChosenAccount().Organization, QStringLiteral("b"));

    m_settings.Accounts = {Account(QStringLiteral("a"))};
    m_inbox->Rebuild();
    // With b gone there is nothing to follow, so the filter falls back to "All accounts" instead
    // of picking a neighbour.
    EXPECT_EQ(m_inbox->AccountIndex(), 0);
}

TEST_F(InboxTest, RowsAreGroupedByLocalCalendarDayNewestOrOldestFirst)
{
    // 08:00 local time today.
    const QDateTime morning(QDate(2026, 12, 17), QTime(8, 0), QTimeZone::systemTimeZone());
    // The inbox keeps the clock it was built with, so a new clock needs a new inbox. The morning
    // is given in the system's time zone, like the creation times, so the groups come out alike on
    // any machine.
    m_time = std::make_shared<ManualTimeProvider>(TimePoint::FromDateTime(morning));
    m_inbox = std::make_unique<InboxViewModel>([this] { return m_settings; }, m_locator, m_states, m_time);
    m_settings.Accounts = {Account(QStringLiteral("octo"))};
    // Seen from 17 December 08:00 these are 07:00 that day, 23:00 the evening before, 11 December
    // and 10 December. Number 2 is just nine hours old but falls on another date, so it is not
    // under "Today". Six days back still counts as this week and seven is "Older".
    const std::pair<int, QDateTime> created[] = {
        {1, morning.addSecs(-3600)},                          // today
        {2, QDateTime(QDate(2026, 12, 16), QTime(23, 0), QTimeZone::systemTimeZone())}, // yesterday evening, under 24 hours
        {3, morning.addDays(-6)},
        {4, morning.addDays(-7)},
    };
    // Review sets a creation time from its default age; the exact time is written over it.
    for (const auto& [number, time] : created)
        Review(*m_fake, QStringLiteral("octo"), number).PullRequest.CreatedAt = TimePoint::FromDateTime(time);
    Refresh();

    QStringList labels;
    for (const QVariant& group : m_inbox->Groups())
        labels.append(group.value<InboxGroupViewModel>().Label);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Today"), QStringLiteral("Earlier this week"), QStringLiteral("Older")}));
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("octo/repo #1"), QStringLiteral("octo/repo #2"), QStringLiteral("octo/repo #3"),
                                     QStringLiteral("octo/repo #4")}));

    // Index 1 is oldest first. Titles walks the groups in order, so the reversed list shows that
    // the groups change places as well as the rows inside them.
    m_inbox->SetSortIndex(1);
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("octo/repo #4"), QStringLiteral("octo/repo #3"), QStringLiteral("octo/repo #2"),
                                     QStringLiteral("octo/repo #1")}));
}

// Rules are tried in order: draft, any rejection, required reviewers, optional approvals, nothing.
// The early cases also meet a later rule, so swapping two rules shows: the rejected one has its
// required approval and would otherwise read "Required reviewers approved".
TEST(InboxItem, TheStatusIsTheFirstRuleThatApplies)
{
    // The reviewers share one identity, since just the vote and the required flag matter to the
    // status.
    const auto reviewer = [](ReviewVote vote, bool required) { return PullRequestReviewer{{QStringLiteral("id"), QStringLiteral("R")}, vote, required}; };
    struct Case
    {
        const char* Name;
        bool Draft;
        std::vector<PullRequestReviewer> Reviewers;
        QString Status;
        InboxItemStatus Kind;
    };
    // Approval with suggestions counts as approval, for required and optional reviewers alike, so
    // two optional votes of both sorts give "Approved by 2". Of two required reviewers with one
    // silent, 1 of 2 is a warning. Waiting for the author is no approval, which leaves "No votes
    // yet".
    const Case cases[] = {
        {"draft over a rejection", true, {reviewer(ReviewVote::Rejected, false)}, QStringLiteral("Draft"), InboxItemStatus::Idle},
        {"rejected", false, {reviewer(ReviewVote::Approved, true), reviewer(ReviewVote::Rejected, false)}, QStringLiteral("Rejected"),
         InboxItemStatus::Error},
        {"required approved with suggestions", false, {reviewer(ReviewVote::ApprovedWithSuggestions, true)},
         QStringLiteral("Required reviewers approved"), InboxItemStatus::Ok},
        {"one of two required", false, {reviewer(ReviewVote::Approved, true), reviewer(ReviewVote::None, true)},
         QStringLiteral("1 of 2 required reviewers"), InboxItemStatus::Warning},
        {"optional approvals", false, {reviewer(ReviewVote::Approved, false), reviewer(ReviewVote::ApprovedWithSuggestions, false)},
         QStringLiteral("Approved by 2"), InboxItemStatus::Ok},
        {"nothing yet", false, {reviewer(ReviewVote::WaitingForAuthor, false)}, QStringLiteral("No votes yet"), InboxItemStatus::Idle},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        PullRequestSummary summary;
        summary.PullRequest.IsDraft = entry.Draft;
        summary.Reviewers = entry.Reviewers;
        // A fixed time instead of the system clock keeps the row the same on every run.
        const InboxItemViewModel row = InboxItemViewModel::From(summary, TimePoint::FromUnixSeconds(1'800'000'000));
        EXPECT_EQ(row.Status, entry.Status);
        EXPECT_EQ(row.StatusKind, entry.Kind);
    }
}

TEST(InboxItem, BadgesAndRepositoryTexts)
{
    EXPECT_EQ(InboxItemViewModel::Badge(QStringLiteral("azure-devops")), QStringLiteral("AZ"));
    EXPECT_EQ(InboxItemViewModel::Badge(QStringLiteral("github")), QStringLiteral("GH"));
    // A name of one letter gives a badge of one letter and an empty name an empty badge, so the
    // fallback cannot count on two characters being there.
    EXPECT_EQ(InboxItemViewModel::Badge(QStringLiteral("f")), QStringLiteral("F"));
    EXPECT_EQ(InboxItemViewModel::Badge(QString()), QString());

    PullRequestSummary summary;
    // The nested braces fill the repository: provider, address, organization, project and name.
    // The 7 after them is the pull request's number. Azure rows are written with project and name
    // and "!", as in "Web / app !7", while the fake's read "octo/repo #1".
    summary.PullRequest.Ref = {{QStringLiteral("azure-devops"), QUrl(QStringLiteral("https://dev.azure.com/contoso/Web/_git/app")),
                                QStringLiteral("contoso"), QStringLiteral("Web"), QStringLiteral("app")},
                               7};
    summary.IsReviewer = true;
    // The chip is about the user's own vote, where the status is about the reviewers listed; this
    // summary lists none and still gets its chip.
    summary.MyVote = ReviewVote::Rejected;
    const InboxItemViewModel row = InboxItemViewModel::From(summary, TimePoint::FromUnixSeconds(1'800'000'000));
    EXPECT_EQ(row.Repository, QStringLiteral("Web / app !7"));
    EXPECT_TRUE(row.IsAzure());
    EXPECT_EQ(row.Chip, std::optional<QString>(QStringLiteral("You asked for changes")));
}

TEST_F(InboxTest, AQuietRefreshNamesAccountsToSignInToAndOneByHandReportsTheFailure)
{
    m_fake->HasToken = false;
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("hubot"))};
    Refresh(false);
    // Accounts without credentials are gathered into one sentence in the order of the settings,
    // and the error stays empty, so a quiet refresh does not look like a failure.
    EXPECT_EQ(m_inbox->SignInMessage(), std::optional<QString>(QStringLiteral("Sign in to list the pull requests of octo, hubot.")));
    EXPECT_EQ(m_inbox->ErrorMessage(), std::nullopt);

    // The same missing credentials, asked for by hand, become an error with one line per account.
    // The earlier sign-in message has to go, or both would show at once.
    Refresh(true);
    EXPECT_EQ(m_inbox->SignInMessage(), std::nullopt);
    EXPECT_EQ(m_inbox->ErrorMessage(), std::optional<QString>(QStringLiteral("octo: No Fake credentials were found.\r\n"
                                                                             "hubot: No Fake credentials were found.")));
}

TEST_F(InboxTest, ARefreshByHandOvertakesATimedOneWhichChangesNothing)
{
    m_settings.Accounts = {Account(QStringLiteral("octo"))};
    Review(*m_fake, QStringLiteral("octo"), 1);
    QList<bool> loading;
    // The signal carries just the property's name, so the value is read as it arrives. The list
    // then holds each state IsLoading went through, in order.
    QObject::connect(m_inbox.get(), &ObservableObject::PropertyChanged, [&](const QString& name) {
        if (name == QLatin1String("IsLoading"))
            loading.append(m_inbox->IsLoading());
    });
    QSignalSpy groups(m_inbox.get(), &ObservableObject::PropertyChanged);

    // A QCoro task starts running when it is called, so the timed refresh is already under way
    // when the one by hand begins.
    QCoro::Task<> timed = m_inbox->RefreshAsync(false);
    QCoro::Task<> byHand = m_inbox->RefreshAsync(true);
    test::Await(std::move(byHand));
    // The overtaken refresh must still come to an end, and is awaited so that anything it did late
    // would be caught by the checks below.
    test::Await(std::move(timed));

    // A single pair means that the overtaken refresh neither switched loading off early nor on
    // again.
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    int rebuilds = 0;
    // The spy holds all property changes, with the name as first argument, so those for Groups are
    // counted out. A second one would mean that the timed result was also applied.
    for (const QList<QVariant>& signal : groups)
        rebuilds += signal.value(0).toString() == QLatin1String("Groups") ? 1 : 0;
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("octo/repo #1")});
}

TEST_F(InboxTest, ARebuildAnnouncesInTheOrderTheViewReliesOn)
{
    QSignalSpy changed(m_inbox.get(), &ObservableObject::PropertyChanged);
    m_inbox->ShowSection(InboxSection::CreatedByMe);
    QStringList names;
    for (const QList<QVariant>& signal : changed)
        names.append(signal.value(0).toString());
    // What the rebuild touches comes first, from Groups to HiddenDetail, and what hangs on the
    // section follows, from Section to IsMentions. The whole list is compared, so a property
    // added, dropped or moved in the view model has to be changed here too.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Groups"), QStringLiteral("IsEmpty"), QStringLiteral("NeedsMyReviewCount"),
                                  QStringLiteral("WaitingOnAuthorCount"), QStringLiteral("CreatedByMeCount"), QStringLiteral("MentionsCount"),
                                  QStringLiteral("ShowsMentions"), QStringLiteral("Accounts"), QStringLiteral("HasNoAccounts"),
                                  QStringLiteral("EmptyMessage"), QStringLiteral("IsAccountFiltered"), QStringLiteral("HasHidden"),
                                  QStringLiteral("ShownOfTotal"), QStringLiteral("HiddenByFilter"), QStringLiteral("HiddenLead"),
                                  QStringLiteral("HiddenDetail"), QStringLiteral("Section"), QStringLiteral("Title"),
                                  QStringLiteral("IsNeedsMyReview"), QStringLiteral("IsWaitingOnAuthor"), QStringLiteral("IsCreatedByMe"),
                                  QStringLiteral("IsRecentlyViewed"), QStringLiteral("IsMentions")}));
    EXPECT_EQ(m_inbox->Title(), QStringLiteral("Created by me"));
}

TEST_F(InboxTest, WithoutAccountsTheEmptyTextPointsToTheSettingsOutsideRecentlyViewed)
{
    m_inbox->Rebuild();
    EXPECT_TRUE(m_inbox->HasNoAccounts());
    EXPECT_TRUE(m_inbox->IsEmpty());
    EXPECT_TRUE(m_inbox->EmptyMessage().startsWith(QStringLiteral("No accounts yet. Add one in Settings")));
    m_inbox->ShowSection(InboxSection::RecentlyViewed);
    // Recently viewed rows come from the stored review states, not from an account, so the hint
    // about adding one would be out of place there.
    EXPECT_EQ(m_inbox->EmptyMessage(), QStringLiteral("Nothing here."));
}

TEST_F(InboxTest, RecentlyViewedShowsOnlyStatesWithAWebAddress)
{
    const TimePoint now = m_time->GetUtcNow();
    // The callback gets the stored state, or nothing when the key is new, and returns the one to
    // keep. This state is the more recent of the two but has no web address, so it must be left
    // out.
    test::Await(m_states->UpdateLocal(QStringLiteral("/src/app"), [now](std::optional<ReviewState> stored) {
        ReviewState s = stored.value_or(ReviewState{});
        s.LastOpened = now;
        return s;
    }));
    // Names pull request 3 in the fake's repository if that has a valid address, or else an empty
    // reference. No pull request is added to the fake, so the row has just the stored state to
    // draw on.
    test::Await(m_states->Update(m_fake->Repository(QStringLiteral("octo"), QStringLiteral("repo")).WebUrl.isValid()
                                     ? PullRequestRef{m_fake->Repository(QStringLiteral("octo"), QStringLiteral("repo")), 3}
                                     : PullRequestRef{},
                                 [now](std::optional<ReviewState> stored) {
        ReviewState s = stored.value_or(ReviewState{});
        s.LastOpened = now - std::chrono::minutes(5);
        // The address is what lets this state into the section.
        s.WebUrl = QStringLiteral("https://fake.example/octo/repo/pull/3");
        return s;
    }));
    m_inbox->ShowSection(InboxSection::RecentlyViewed);
    ASSERT_EQ(m_inbox->Groups().size(), 1);
    const QVariantList items = m_inbox->Groups()[0].value<InboxGroupViewModel>().Items;
    ASSERT_EQ(items.size(), 1);
    const InboxItemViewModel row = items[0].value<InboxItemViewModel>();
    // The state was stored without a title, so the row falls back to a general one.
    EXPECT_EQ(row.Title, QStringLiteral("Pull request"));
    EXPECT_EQ(row.Status, QStringLiteral("Opened here"));
    // The state left out for want of an address does not count as hidden by the account filter.
    EXPECT_FALSE(m_inbox->HasHidden());
}

} // namespace
} // namespace velmor
