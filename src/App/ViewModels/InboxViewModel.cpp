/*
 * Gathers the pull requests of the configured accounts and derives the inbox's sections, filters,
 * day groups and texts from them. RefreshAsync collects the summaries account by account, stores
 * them in m_results and calls Rebuild, which turns them into grouped rows. Changing the section,
 * the account or the sort order calls Rebuild on the kept results without asking a provider again.
 * Rebuild also fills m_hidden and m_shownCount, which the summary texts read, so those texts match
 * the rows only after it has run. m_refresh tells overlapping refreshes apart, and only the
 * current one may store its results.
 */
#include "App/ViewModels/InboxViewModel.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/IUiContext.h"
#include "App/Ui/RelayCommand.h"
#include "Foundation/Detach.h"
#include "Foundation/EnumNames.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Review/IPullRequestProvider.h"
#include "Review/PullRequestProviderException.h"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>

namespace velmor {

namespace {

// The rule for the recently viewed section, whose rows Rebuild takes from the review-state store
// rather than from m_results. Its Count is therefore always 0.
bool IncludesNothing(const PullRequestSummary&)
{
    return false;
}

// "Today", "Earlier this week" (the six calendar days before today) or "Older", by the
// local calendar.
QString DayGroup(const TimePoint& time, const TimePoint& now)
{
    // Compares calendar dates, not elapsed hours: at 00:10, something from 23:50 the evening
    // before is one day old and belongs to "Earlier this week".
    const QDate day = time.ToDateTime().toLocalTime().date();
    const QDate today = now.ToDateTime().toLocalTime().date();
    const qint64 days = day.daysTo(today);
    // A time later than today gives a negative number and counts as "Today". Six days back is
    // still "Earlier this week"; seven is "Older".
    if (days < 1)
        return QStringLiteral("Today");
    if (days < 7)
        return QStringLiteral("Earlier this week");
    return QStringLiteral("Older");
}

QString Counted(qsizetype count)
{
    // Uses the default locale, so large counts may get group separators, unlike the plain digits
    // in the row texts.
    return QLocale().toString(static_cast<qlonglong>(count));
}

} // namespace

// --- Account options ---

InboxAccountOption InboxAccountOption::All()
{
    return {QStringLiteral("All accounts"), {}, {}, {}};
}

InboxAccountOption InboxAccountOption::For(const ProviderAccount& account, const QString& label)
{
    return {label, account.ProviderId, account.Host, account.Organization};
}

bool InboxAccountOption::IsSameAccount(const InboxAccountOption& other) const
{
    // The comparison is left to ProviderAccount, so that options and accounts are matched by the
    // same rule. The label takes no part in it.
    return ProviderAccount{ProviderId, Host, Organization, {}}.IsSameAccount({other.ProviderId, other.Host, other.Organization, {}});
}

bool InboxAccountOption::Includes(const RepositoryRef& repository) const
{
    // An option without an organization is the "All accounts" entry and lets every repository
    // through before any account is compared.
    return Organization.isEmpty() || ProviderAccount::For(repository).IsSameAccount({ProviderId, Host, Organization, {}});
}

// --- The inbox ---

const InboxViewModel::SectionRules& InboxViewModel::Rules(InboxSection section)
{
    // Indexed by the numeric value of InboxSection, so the entries must stay in the order of the
    // enum, and a new section needs an entry here and a higher bound below. The table is static,
    // which keeps the returned references valid.
    static const SectionRules rules[] = {
        {QStringLiteral("Needs my review"), [](const PullRequestSummary& s) { return s.NeedsMyReview(); },
         QStringLiteral("needing your review")},
        {QStringLiteral("Waiting on author"), [](const PullRequestSummary& s) { return s.IsWaitingOnAuthor(); },
         QStringLiteral("waiting on their authors")},
        {QStringLiteral("Created by me"), [](const PullRequestSummary& s) { return s.IsAuthor; }, QStringLiteral("you created")},
        {QStringLiteral("Recently viewed"), &IncludesNothing, QString()},
        {QStringLiteral("Mentions"), [](const PullRequestSummary& s) { return s.MentionsMe; }, QStringLiteral("mentioning you")},
    };
    const int index = static_cast<int>(section);
    // A value outside the table falls back to the first section instead of reading past the end.
    return rules[index >= 0 && index < 5 ? index : 0];
}

InboxViewModel::InboxViewModel(std::function<AppSettings()> settings, std::shared_ptr<PullRequestLocator> locator,
                               std::shared_ptr<IReviewStateStore> reviewStates, std::shared_ptr<velmor::TimeProvider> timeProvider,
                               QObject* parent)
    : ObservableObject(parent)
    , m_settings(std::move(settings))
    , m_locator(std::move(locator))
    , m_reviewStates(std::move(reviewStates))
    , m_time(std::move(timeProvider))
{
}

InboxViewModel::~InboxViewModel() = default;

void InboxViewModel::Dispose()
{
    // The timer goes first: if the running refresh were stopped before it, a tick in between could
    // start another one.
    m_timer.reset();
    m_refresh.Stop();
}

void InboxViewModel::StartPolling(IUiContext* context)
{
    // Dropping the old timer first makes a repeated call apply a changed interval, and lets a
    // setting below one minute turn polling off.
    m_timer.reset();
    const int minutes = m_settings().InboxRefreshMinutes;
    if (minutes < 1)
        return;
    const std::chrono::milliseconds interval = std::chrono::minutes(minutes);
    // The timer's callback can outlive this object, so it holds a guarded pointer. The context is
    // captured as a bare pointer and has to outlive the timer.
    const QPointer<InboxViewModel> self(this);
    m_timer = m_time->CreateTimer(
        [self, context] {
            auto tick = [self] {
                // Tested when the tick runs, not when it is posted, because the view model may be
                // destroyed while the tick waits in the context's queue.
                if (self)
                    Detach(self->RefreshAsync(false));
            };
            if (context)
                context->Post(tick);
            else
                tick();
        },
        interval, interval);
}

QCoro::Task<> InboxViewModel::RefreshAsync(bool interactive)
{
    // Taken before the first suspension. The object may be destroyed while a listing is awaited,
    // so alive has to be tested before members are used after the loop.
    const LifetimeToken alive = Lifetime();
    const OperationRun run = m_refresh.Start();
    SetIsLoading(true);
    // A background refresh must not open sign-in prompts; accounts that need one are collected in
    // signIn instead.
    const SignInPrompts prompts = interactive ? SignInPrompts() : SignInPrompts::Suppress();
    // Results and messages are gathered in locals and stored together at the end, so a cancelled
    // run leaves the earlier rows and messages as they were.
    std::vector<PullRequestSummary> results;
    QStringList errors;
    QStringList signIn;
    try {
        for (const ProviderAccount& account : m_settings().Accounts) {
            const std::shared_ptr<IPullRequestProvider> provider = m_locator->Provider(account.ProviderId);
            if (!provider)
                continue;
            try {
                QCoro::Task<std::vector<PullRequestSummary>> listing = provider->ListMineAsync(account, prompts, run.Token());
                std::vector<PullRequestSummary> mine = co_await std::move(listing);
                results.insert(results.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
            } catch (const PullRequestProviderException& failure) {
                // Only a suppressed prompt leads to the sign-in hint. If the user could have been
                // asked and sign-in is still required, it is reported as an error like the other
                // failures.
                if (failure.Kind() == PullRequestProviderErrorKind::SignInRequired && prompts.Suppressed())
                    signIn.append(account.Organization);
                else
                    errors.append(account.Organization + QStringLiteral(": ") + failure.Message());
            }
            // Also reached after a provider failure, so a stopped run asks no further accounts.
            // The exception leads to the same handler as a listing that was itself cancelled.
            if (run.Token().stop_requested())
                throw OperationCanceledException();
        }
    } catch (const OperationCanceledException&) {
        // The flag is cleared only by the current run; an overtaken one would otherwise hide the
        // progress of its successor.
        if (alive && m_refresh.IsCurrent(run))
            SetIsLoading(false);
        co_return;
    }
    // Overtaken by a newer refresh, which owns the results and the flag.
    if (!alive || !m_refresh.IsCurrent(run))
        co_return;
    // Replaces the whole set, so an account that failed this time has no rows until a later
    // refresh succeeds, while the other accounts' rows are shown.
    m_results = std::move(results);
    SetErrorMessage(errors.isEmpty() ? std::nullopt : std::optional<QString>(errors.join(QStringLiteral("\r\n"))));
    SetSignInMessage(signIn.isEmpty() ? std::nullopt
                                      : std::optional<QString>(QStringLiteral("Sign in to list the pull requests of ")
                                                               + signIn.join(QStringLiteral(", ")) + QLatin1Char('.')));
    SetIsLoading(false);
    Rebuild();
}

void InboxViewModel::Rebuild()
{
    // Comes first because the account index may move when the settings have changed, and the
    // filter below reads it through ChosenAccount.
    UpdateAccountOptions();
    const TimePoint now = m_time->GetUtcNow();
    std::vector<InboxItemViewModel> rows;
    m_hidden.clear();
    if (m_section == InboxSection::RecentlyViewed) {
        for (const ReviewState& state : m_reviewStates->RecentlyOpened(30)) {
            // Rows without a web address are left out, since they could not be opened. The account
            // filter does not apply to this section, so m_hidden stays empty.
            if (state.WebUrl)
                rows.push_back(InboxItemViewModel::From(state, now));
        }
    } else {
        const SectionRules& rules = Rules(m_section);
        const InboxAccountOption chosen = ChosenAccount();
        for (const PullRequestSummary& summary : m_results) {
            if (!rules.Includes(summary))
                continue;
            if (chosen.Includes(summary.PullRequest.Ref.Repository))
                rows.push_back(InboxItemViewModel::From(summary, now));
            else
                m_hidden.push_back(summary);
        }
    }
    m_shownCount = static_cast<int>(rows.size());
    // Index 1 means oldest first; every other value means newest first. Rows with equal times keep
    // the order of their source.
    const bool oldestFirst = m_sortIndex == 1;
    std::stable_sort(rows.begin(), rows.end(), [oldestFirst](const InboxItemViewModel& a, const InboxItemViewModel& b) {
        return oldestFirst ? a.Time < b.Time : b.Time < a.Time;
    });

    QList<InboxGroupViewModel> groups;
    for (const InboxItemViewModel& row : rows) {
        const QString label = DayGroup(row.Time, now);
        // Groups appear in the order in which the sorted rows first need them: "Today" leads when
        // the newest come first, "Older" when the oldest do.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const InboxGroupViewModel& g) { return g.Label == label; });
        if (group == groups.end()) {
            groups.append(InboxGroupViewModel{label, {}});
            // Appending can move the list's storage, so the iterator is taken again from the new
            // end.
            group = groups.end() - 1;
        }
        group->Items.append(QVariant::fromValue(row));
    }
    QVariantList values;
    // Wrapped only once the groups are complete, because a QVariant holds its own copy and would
    // miss rows added later.
    for (const InboxGroupViewModel& group : groups)
        values.append(QVariant::fromValue(group));
    emit PropertyChanging(QStringLiteral("Groups"));
    m_groups = std::move(values);
    RaisePropertyChanged("Groups");
    RaisePropertyChanged("IsEmpty");

    // These are computed from the results, the hidden rows or the settings and have no stored
    // value to compare, so they are announced on each rebuild.
    for (const char* name : {"NeedsMyReviewCount", "WaitingOnAuthorCount", "CreatedByMeCount", "MentionsCount", "ShowsMentions",
                             "Accounts", "HasNoAccounts", "EmptyMessage", "IsAccountFiltered", "HasHidden", "ShownOfTotal",
                             "HiddenByFilter", "HiddenLead", "HiddenDetail"})
        RaisePropertyChanged(name);
}

int InboxViewModel::Count(InboxSection section) const
{
    const SectionRules& rules = Rules(section);
    // Counts over all accounts whatever the filter says, so a section's count can be higher than
    // the number of rows it shows.
    return static_cast<int>(std::count_if(m_results.begin(), m_results.end(), rules.Includes));
}

bool InboxViewModel::ShowsMentions() const
{
    for (const ProviderAccount& account : m_settings().Accounts) {
        const std::shared_ptr<IPullRequestProvider> provider = m_locator->Provider(account.ProviderId);
        // One account whose provider supports mentions is enough.
        if (provider && provider->Capabilities().Mentions)
            return true;
    }
    return false;
}

void InboxViewModel::ShowSection(InboxSection section)
{
    if (section == m_section)
        return;
    static constexpr const char* names[] = {"Section", "Title", "IsNeedsMyReview", "IsWaitingOnAuthor", "IsCreatedByMe", "IsRecentlyViewed",
                                            "IsMentions"};
    // Announced for all the names before m_section changes, because the title and the flags follow
    // from it; the matching change signals wait until the rows are rebuilt.
    for (const char* name : names)
        emit PropertyChanging(QString::fromLatin1(name));
    m_section = section;
    Rebuild();
    for (const char* name : names)
        RaisePropertyChanged(name);
}

// --- Accounts and sorting ---

QVariantList InboxViewModel::Accounts() const
{
    QVariantList accounts;
    for (const ProviderAccount& account : m_settings().Accounts)
        accounts.append(QVariant::fromValue(account));
    return accounts;
}

QList<InboxAccountOption> InboxViewModel::BuildAccountOptions() const
{
    const QList<ProviderAccount> accounts = m_settings().Accounts;
    QList<InboxAccountOption> options{InboxAccountOption::All()};
    for (const ProviderAccount& account : accounts) {
        // The count includes the account itself, so more than one means that another account
        // shares the organization name. Two accounts "acme" on hosts "a" and "b" are then labelled
        // "a · acme" and "b · acme".
        const auto same = std::count_if(accounts.begin(), accounts.end(), [&](const ProviderAccount& other) {
            return other.Organization.compare(account.Organization, Qt::CaseInsensitive) == 0;
        });
        const QString label = same > 1 ? account.Host + QStringLiteral(" \u00B7 ") + account.Organization : account.Organization;
        options.append(InboxAccountOption::For(account, label));
    }
    return options;
}

QVariantList InboxViewModel::AccountOptions()
{
    // The list is kept because m_accountIndex is a position in it; building a fresh one on each
    // read could let the two drift apart.
    if (!m_accountOptions)
        m_accountOptions = BuildAccountOptions();
    QVariantList values;
    for (const InboxAccountOption& option : *m_accountOptions)
        values.append(QVariant::fromValue(option));
    return values;
}

void InboxViewModel::UpdateAccountOptions()
{
    QList<InboxAccountOption> fresh = BuildAccountOptions();
    if (!m_accountOptions) {
        m_accountOptions = std::move(fresh);
        return;
    }
    // Equality covers the labels too, so an added account that merely forces a host into another's
    // label also counts as a change.
    if (fresh == *m_accountOptions)
        return;
    // Must be read before the list is replaced, since the index refers to the old positions.
    const InboxAccountOption chosen = ChosenAccount();
    emit PropertyChanging(QStringLiteral("AccountOptions"));
    m_accountOptions = std::move(fresh);
    RaisePropertyChanged("AccountOptions");
    // The same account is looked up in the new list. If B was third in "All, A, B" and A is
    // removed, the index moves from 2 to 1; if B itself is gone, it returns to 0, which is "All
    // accounts".
    int index = 0;
    if (!chosen.Organization.isEmpty()) {
        for (int i = 1; i < m_accountOptions->size(); ++i) {
            if ((*m_accountOptions)[i].IsSameAccount(chosen)) {
                index = i;
                break;
            }
        }
    }
    SetField(m_accountIndex, index, "AccountIndex");
}

InboxAccountOption InboxViewModel::ChosenAccount() const
{
    // An index that is negative, past the end or set before the options exist means no filter.
    if (m_accountOptions && m_accountIndex > 0 && m_accountIndex < m_accountOptions->size())
        return (*m_accountOptions)[m_accountIndex];
    return InboxAccountOption::All();
}

void InboxViewModel::SetAccountIndex(int index)
{
    if (index == m_accountIndex)
        return;
    emit PropertyChanging(QStringLiteral("AccountIndex"));
    m_accountIndex = index;
    // Rebuild may itself move the index when the accounts have changed, so the change is announced
    // after it.
    Rebuild();
    RaisePropertyChanged("AccountIndex");
}

void InboxViewModel::SetSortIndex(int index)
{
    if (index == m_sortIndex)
        return;
    emit PropertyChanging(QStringLiteral("SortIndex"));
    m_sortIndex = index;
    Rebuild();
    RaisePropertyChanged("SortIndex");
}

// --- Texts ---

QString InboxViewModel::EmptyMessage() const
{
    // Recently viewed rows come from the local store and need no account, so the hint to add one
    // would be misplaced there.
    if (!HasNoAccounts() || m_section == InboxSection::RecentlyViewed)
        return QStringLiteral("Nothing here.");
    return QStringLiteral("No accounts yet. Add one in Settings, or open a pull request from a clone once (velmor pr) and its "
                          "account is added here.");
}

QString InboxViewModel::ShownOfTotal() const
{
    // Shown plus hidden rows make the total: 3 shown and 2 hidden give "3 of 5".
    return Counted(m_shownCount) + QStringLiteral(" of ") + Counted(m_shownCount + static_cast<qsizetype>(m_hidden.size()));
}

QString InboxViewModel::HiddenByFilter() const
{
    return Counted(static_cast<qsizetype>(m_hidden.size())) + QStringLiteral(" hidden by the account filter");
}

QString InboxViewModel::HiddenLead() const
{
    if (m_hidden.size() == 1)
        return Counted(1) + QStringLiteral(" more pull request");
    return Counted(static_cast<qsizetype>(m_hidden.size())) + QStringLiteral(" more pull requests");
}

QString InboxViewModel::HiddenDetail() const
{
    // The pointers refer to entries of m_accountOptions, which does not change while this method
    // runs.
    std::vector<const InboxAccountOption*> holding;
    if (m_accountOptions) {
        for (const InboxAccountOption& option : *m_accountOptions) {
            // "All accounts" includes every repository and would always count as a holder.
            if (option.Organization.isEmpty())
                continue;
            const bool holds = std::any_of(m_hidden.begin(), m_hidden.end(), [&](const PullRequestSummary& summary) {
                return option.Includes(summary.PullRequest.Ref.Repository);
            });
            if (holds)
                holding.push_back(&option);
        }
    }
    // One account is named only if it alone matches hidden rows; none or several give "other
    // accounts". For two hidden reviews in "acme" the text is "needing your review are in acme".
    const QString place = holding.size() == 1 ? holding.front()->Label : QStringLiteral("other accounts");
    return Rules(m_section).HiddenWording + (m_hidden.size() == 1 ? QStringLiteral(" is in ") : QStringLiteral(" are in ")) + place;
}

// --- Status ---

void InboxViewModel::SetIsLoading(bool loading)
{
    // IsEmpty is announced along with the flag, so a view re-reads it when loading starts or ends.
    SetField(m_isLoading, loading, "IsLoading", {"IsEmpty"});
}

void InboxViewModel::SetErrorMessage(std::optional<QString> message)
{
    SetField(m_errorMessage, std::move(message), "ErrorMessage");
}

void InboxViewModel::SetSignInMessage(std::optional<QString> message)
{
    SetField(m_signInMessage, std::move(message), "SignInMessage");
}

void InboxViewModel::Open(const InboxItemViewModel& row)
{
    if (row.WebUrl)
        emit OpenRequested(InboxOpenRequestedEventArgs{*row.WebUrl, row.RepositoryUrl});
}

// --- Commands ---

Command* InboxViewModel::ShowSectionCommand()
{
    return CommandOnce(m_showSectionCommand, [this] {
        // Takes a section or its name.
        return new RelayCommand([this](const QVariant& parameter) {
            // Text is handled first and parsed as a name; an unknown name leaves the section as it
            // is, and so does a parameter of an unrelated type.
            if (parameter.metaType() == QMetaType::fromType<QString>()) {
                if (const std::optional<InboxSection> section = TryParseEnum<InboxSection>(parameter.toString()))
                    ShowSection(*section);
            } else if (parameter.canConvert<InboxSection>()) {
                ShowSection(parameter.value<InboxSection>());
            }
        });
    });
}

Command* InboxViewModel::ClearAccountFilterCommand()
{
    return CommandOnce(m_clearAccountFilterCommand, [this] { return new RelayCommand([this](const QVariant&) { ClearAccountFilter(); }); });
}

Command* InboxViewModel::OpenCommand()
{
    return CommandOnce(m_openCommand, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            // A parameter that is not a row is ignored, so triggering the command without one does
            // nothing.
            if (parameter.canConvert<InboxItemViewModel>())
                Open(parameter.value<InboxItemViewModel>());
        });
    });
}

Command* InboxViewModel::RefreshNowCommand()
{
    return CommandOnce(m_refreshNowCommand, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return RefreshNowAsync(); });
    });
}

} // namespace velmor
