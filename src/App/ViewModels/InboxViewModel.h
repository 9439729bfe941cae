/*
 * Holds what a pull-request list page shows and exposes it as bindable properties that share one
 * change signal, PropertyChanged. The section, account and sort choices are plain fields. The
 * section flags, the section title and the account-filter flag are worked out from them on each
 * read, so they cannot disagree with them. Rows, hidden summaries and the two messages are stored
 * instead, and Rebuild() derives the rows from the last results without a new request.
 * RefreshAsync() is the path that brings in new results.
 */
#pragma once

#include "App/Settings/AppSettings.h"
#include "App/Ui/ObservableObject.h"
#include "App/Ui/OperationSlot.h"
#include "App/ViewModels/InboxItemViewModel.h"
#include "App/ViewModels/InboxTypes.h"
#include "Review/PullRequestSummary.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace velmor {

class Command;
class ITimer;
class IReviewStateStore;
class IUiContext;
class PullRequestLocator;
class TimeProvider;

// The model of the inbox page: every account's open pull requests that concern the user,
// in five sections, filtered by account, sorted by time and grouped by day; refreshed on
// a timer and by hand. UI thread only.
class InboxViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(velmor::InboxSection Section READ Section WRITE ShowSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsNeedsMyReview READ IsNeedsMyReview NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsWaitingOnAuthor READ IsWaitingOnAuthor NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsCreatedByMe READ IsCreatedByMe NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsRecentlyViewed READ IsRecentlyViewed NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMentions READ IsMentions NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ShowSectionCommand READ ShowSectionCommand CONSTANT)
    Q_PROPERTY(int NeedsMyReviewCount READ NeedsMyReviewCount NOTIFY PropertyChanged)
    Q_PROPERTY(int WaitingOnAuthorCount READ WaitingOnAuthorCount NOTIFY PropertyChanged)
    Q_PROPERTY(int CreatedByMeCount READ CreatedByMeCount NOTIFY PropertyChanged)
    Q_PROPERTY(int MentionsCount READ MentionsCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowsMentions READ ShowsMentions NOTIFY PropertyChanged)
    Q_PROPERTY(QString Title READ Title NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList Accounts READ Accounts NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasNoAccounts READ HasNoAccounts NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList AccountOptions READ AccountOptions NOTIFY PropertyChanged)
    Q_PROPERTY(int AccountIndex READ AccountIndex WRITE SetAccountIndex NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsAccountFiltered READ IsAccountFiltered NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ClearAccountFilterCommand READ ClearAccountFilterCommand CONSTANT)
    Q_PROPERTY(QStringList SortOptions READ SortOptions CONSTANT)
    Q_PROPERTY(int SortIndex READ SortIndex WRITE SetSortIndex NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList Groups READ Groups NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* OpenCommand READ OpenCommand CONSTANT)
    Q_PROPERTY(bool IsEmpty READ IsEmpty NOTIFY PropertyChanged)
    Q_PROPERTY(QString EmptyMessage READ EmptyMessage NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasHidden READ HasHidden NOTIFY PropertyChanged)
    Q_PROPERTY(QString ShownOfTotal READ ShownOfTotal NOTIFY PropertyChanged)
    Q_PROPERTY(QString HiddenByFilter READ HiddenByFilter NOTIFY PropertyChanged)
    Q_PROPERTY(QString HiddenLead READ HiddenLead NOTIFY PropertyChanged)
    Q_PROPERTY(QString HiddenDetail READ HiddenDetail NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsLoading READ IsLoading NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ErrorMessage READ ErrorMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant SignInMessage READ SignInMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* RefreshNowCommand READ RefreshNowCommand CONSTANT)

public:
    // What a section shows and how its hidden rows are worded.
    struct SectionRules
    {
        QString Title;
        // A plain function pointer cannot capture anything, so whether a summary belongs to a
        // section depends on the summary alone. It is null by default, and a rule left without one
        // must not be called.
        bool (*Includes)(const PullRequestSummary& summary) = nullptr;
        QString HiddenWording;

        // The predicate is compared by address: two rules with separate functions that do the same
        // work are not equal.
        bool operator==(const SectionRules&) const = default;
    };
    // The result is a reference, so it has to name an object that outlives the call. Title() reads
    // it anew each time.
    static const SectionRules& Rules(InboxSection section);

    // The settings come as a function rather than as a value, so each call sees them as they are
    // then. HasNoAccounts(), for one, asks on each read.
    InboxViewModel(std::function<AppSettings()> settings, std::shared_ptr<PullRequestLocator> locator,
                   std::shared_ptr<IReviewStateStore> reviewStates, std::shared_ptr<velmor::TimeProvider> timeProvider,
                   QObject* parent = nullptr);
    // Declared here and defined elsewhere because ITimer is only forward-declared in this header,
    // and destroying m_timer needs the complete type.
    ~InboxViewModel() override;

    // (Re)starts the refresh timer at the settings' interval; ticks are posted to
    // `context` (called directly without one). An interval below a minute means none.
    void StartPolling(IUiContext* context = nullptr);
    // Lists every account's pull requests; a refresh the user did not start never asks
    // for credentials. A newer refresh overtakes this one, which then changes nothing.
    QCoro::Task<> RefreshAsync(bool interactive);
    // The form for a refresh the user asked for: true allows it to ask for credentials, which a
    // timer tick must not do.
    QCoro::Task<> RefreshNowAsync() { return RefreshAsync(true); }
    // Recomputes rows and texts from the last results, asking nobody.
    Q_INVOKABLE void Rebuild();
    void Open(const InboxItemViewModel& row);
    // Clearing means choosing entry 0, so it takes the same path as a choice in the list. Entry 0
    // therefore has to stay the one that does not filter.
    void ClearAccountFilter() { SetAccountIndex(0); }
    // Stops the timer and the running refresh.
    void Dispose();

    InboxSection Section() const { return m_section; }
    void ShowSection(InboxSection section);
    // These flags compare the same field, so at most one of them is true at a time.
    bool IsNeedsMyReview() const { return m_section == InboxSection::NeedsMyReview; }
    bool IsWaitingOnAuthor() const { return m_section == InboxSection::WaitingOnAuthor; }
    bool IsCreatedByMe() const { return m_section == InboxSection::CreatedByMe; }
    bool IsRecentlyViewed() const { return m_section == InboxSection::RecentlyViewed; }
    bool IsMentions() const { return m_section == InboxSection::Mentions; }
    // Four sections have a count property; the recently viewed one has none. Each read goes
    // through Count() instead of a stored number.
    int NeedsMyReviewCount() const { return Count(InboxSection::NeedsMyReview); }
    int WaitingOnAuthorCount() const { return Count(InboxSection::WaitingOnAuthor); }
    int CreatedByMeCount() const { return Count(InboxSection::CreatedByMe); }
    int MentionsCount() const { return Count(InboxSection::Mentions); }
    bool ShowsMentions() const;
    QString Title() const { return Rules(m_section).Title; }

    // The settings' accounts as ProviderAccount values, in settings order.
    QVariantList Accounts() const;
    bool HasNoAccounts() const { return m_settings().Accounts.isEmpty(); }
    QVariantList AccountOptions();
    int AccountIndex() const { return m_accountIndex; }
    void SetAccountIndex(int index);
    // An option without an organization stands for no filter, so the test is on the chosen option
    // and not on the index.
    bool IsAccountFiltered() const { return !ChosenAccount().Organization.isEmpty(); }
    InboxAccountOption ChosenAccount() const;
    // SortIndex is a position in this list: 0, the initial value, is newest first and 1 is oldest
    // first. Reordering the texts would change what an index means.
    QStringList SortOptions() const { return {QStringLiteral("Newest first"), QStringLiteral("Oldest first")}; }
    int SortIndex() const { return m_sortIndex; }
    void SetSortIndex(int index);

    const QVariantList& Groups() const { return m_groups; }
    // The page counts as empty only when there are no rows, nothing is loading and nothing is
    // hidden. With no groups but 3 hidden summaries this is false and HasHidden() is true, so the
    // two states never hold together.
    bool IsEmpty() const { return m_groups.isEmpty() && !m_isLoading && m_hidden.empty(); }
    QString EmptyMessage() const;
    bool HasHidden() const { return !m_hidden.empty(); }
    QString ShownOfTotal() const;
    QString HiddenByFilter() const;
    QString HiddenLead() const;
    QString HiddenDetail() const;

    bool IsLoading() const { return m_isLoading; }
    const std::optional<QString>& ErrorMessage() const { return m_errorMessage; }
    // Public, unlike SetSignInMessage(), so code outside the class can set the error too. Passing
    // nullopt leaves no message.
    void SetErrorMessage(std::optional<QString> message);
    const std::optional<QString>& SignInMessage() const { return m_signInMessage; }

    // The properties behind these getters are CONSTANT, so a binding may read the pointer once and
    // keep it. Each getter has to return the same object for as long as the view model lives.
    Command* ShowSectionCommand();
    Command* ClearAccountFilterCommand();
    Command* OpenCommand();
    Command* RefreshNowCommand();

signals:
    // The argument type is written with its namespace because moc records signal parameter types
    // as text.
    void OpenRequested(velmor::InboxOpenRequestedEventArgs args);

private:
    int Count(InboxSection section) const;
    void UpdateAccountOptions();
    QList<InboxAccountOption> BuildAccountOptions() const;
    void SetIsLoading(bool loading);
    void SetSignInMessage(std::optional<QString> message);
    // An unset message becomes an invalid QVariant, so a binding can tell "no message" from an
    // empty text.
    QVariant ErrorMessageValue() const { return m_errorMessage ? QVariant(*m_errorMessage) : QVariant(); }
    QVariant SignInMessageValue() const { return m_signInMessage ? QVariant(*m_signInMessage) : QVariant(); }

    std::function<AppSettings()> m_settings;
    std::shared_ptr<PullRequestLocator> m_locator;
    std::shared_ptr<IReviewStateStore> m_reviewStates;
    std::shared_ptr<velmor::TimeProvider> m_time;
    std::vector<PullRequestSummary> m_results;
    // Summaries kept out of the rows. IsEmpty() and HasHidden() only ask whether there are any.
    std::vector<PullRequestSummary> m_hidden;
    int m_shownCount = 0;
    InboxSection m_section = InboxSection::NeedsMyReview;
    int m_accountIndex = 0;
    int m_sortIndex = 0;
    // Unset and empty are different states here: no list at all, as opposed to a list without
    // entries.
    std::optional<QList<InboxAccountOption>> m_accountOptions;
    QVariantList m_groups;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_signInMessage;
    std::unique_ptr<ITimer> m_timer;
    OperationSlot m_refresh;
    Command* m_showSectionCommand = nullptr;
    Command* m_clearAccountFilterCommand = nullptr;
    Command* m_openCommand = nullptr;
    Command* m_refreshNowCommand = nullptr;
};

} // namespace velmor
