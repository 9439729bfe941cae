/*
 * Drives the start page: it recognises what the user typed or dropped, opens folders, pull
 * requests and closed tabs through the window, and keeps the lists the page displays. Commands
 * unpack the row they are given and pass it to a coroutine, which asks the window to do the work
 * with this page's own tab. RefreshAsync fills the lists, reading the review states on a pool
 * thread and letting StartPageRows build the rows. Because the page can be disposed while a
 * coroutine is suspended, code that touches members after such a wait first checks a lifetime
 * token taken before it.
 */
#include "App/ViewModels/StartPageViewModel.h"

#include "App/Commands/CommandCatalog.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Services/System/RelativeTime.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/StartPageRows.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ThreadPoolRun.h"
#include "Foundation/TimeProvider.h"

#include <QDir>
#include <QLoggingCategory>

namespace velmor {

Q_LOGGING_CATEGORY(startPageLog, "velmor.startpage")

namespace {

// The row a command was given, or none for anything else.
template <typename Row>
std::optional<Row> StartPageRowOf(const QVariant& parameter)
{
    // The type must match exactly. Without this test, value() on an unrelated variant would hand
    // back a default-constructed row, and the command would act on it as if the user had chosen
    // it.
    if (parameter.metaType() != QMetaType::fromType<Row>())
        return std::nullopt;
    return parameter.value<Row>();
}

template <typename Row>
QVariantList StartPageRowValues(const std::vector<Row>& rows)
{
    QVariantList values;
    values.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows)
        values.append(QVariant::fromValue(row));
    return values;
}

} // namespace

const QString StartPageViewModel::UnrecognizedMessage = QStringLiteral("That doesn't look like a pull request link or a folder path.");

StartPageViewModel::StartPageViewModel(MainWindowViewModel* window, DocumentViewModel* tab, std::optional<QString> launchError,
                                       QObject* parent)
    : ObservableObject(parent)
    , m_window(window)
    , m_tab(tab)
    , m_launchError(std::move(launchError))
{
    // The window may have no inbox, in which case InboxCount stays 0. The connection is kept so
    // that Dispose can cut it while this object still exists.
    if (InboxViewModel* inbox = m_window->Inbox())
        m_inboxConnection = connect(inbox, &ObservableObject::PropertyChanged, this, &StartPageViewModel::OnInboxChanged);
}

StartPageViewModel::~StartPageViewModel() = default;

void StartPageViewModel::Dispose()
{
    // Inbox changes stop first, then the lifetime ends, which is what the suspended coroutines
    // check before they use the page again.
    disconnect(m_inboxConnection);
    EndLifetime();
}

// --- Bound members ---

QVariant StartPageViewModel::LaunchErrorValue() const
{
    return m_launchError ? QVariant(*m_launchError) : QVariant();
}

QVariant StartPageViewModel::ErrorMessageValue() const
{
    return m_errorMessage ? QVariant(*m_errorMessage) : QVariant();
}

void StartPageViewModel::SetErrorMessageValue(const QVariant& message)
{
    // A null variant from the binding clears the message; anything else is stored as text.
    SetErrorMessage(message.isNull() ? std::nullopt : std::optional<QString>(message.toString()));
}

int StartPageViewModel::InboxCount() const
{
    const InboxViewModel* inbox = m_window->Inbox();
    return inbox ? inbox->NeedsMyReviewCount() : 0;
}

void StartPageViewModel::OnInboxChanged(const QString& name)
{
    // An empty name is taken to mean that any property may have changed. HasInboxCount is raised
    // as well because it follows from the count.
    if (name.isEmpty() || name == QLatin1String("NeedsMyReviewCount")) {
        RaisePropertyChanged("InboxCount");
        RaisePropertyChanged("HasInboxCount");
    }
}

void StartPageViewModel::SetLinkText(const QString& text)
{
    // The three listed properties are computed from the link text, so they have to be announced
    // with it or the button and the invalid mark would go stale.
    SetField(m_linkText, text, "LinkText", {"LinkActionLabel", "CanOpenLink", "IsLinkInvalid"});
}

std::optional<QString> StartPageViewModel::LinkActionLabel() const
{
    // A web address that names no pull request gets no label: Recognize returns it without a
    // folder, so both tests fail. IsLinkInvalid relies on that to mark such text.
    const Recognition recognized = Recognize(m_linkText);
    if (recognized.PullRequest && recognized.Address)
        return QStringLiteral("Open PR ") + PullRequestViewModel::FormatNumber(*recognized.PullRequest);
    if (recognized.Folder)
        return QStringLiteral("Open Folder");
    return std::nullopt;
}

QVariant StartPageViewModel::LinkActionLabelValue() const
{
    const std::optional<QString> label = LinkActionLabel();
    return label ? QVariant(*label) : QVariant();
}

bool StartPageViewModel::IsLinkInvalid() const
{
    // Six characters may still be the start of an address; past them, say it is none.
    constexpr qsizetype patience = 6;
    // Surrounding spaces do not count towards the length. "github" has six characters and is left
    // alone, while "github." has seven, yields no label and is reported.
    return m_linkText.trimmed().size() > patience && !LinkActionLabel();
}

QVariantList StartPageViewModel::RecentValue() const
{
    return StartPageRowValues(m_recent);
}

QVariantList StartPageViewModel::AgentActivityValue() const
{
    return StartPageRowValues(m_agentActivity);
}

QVariantList StartPageViewModel::RecentlyClosedValue() const
{
    return StartPageRowValues(m_recentlyClosed);
}

void StartPageViewModel::SetRecent(std::vector<RecentItemViewModel> rows)
{
    SetField(m_recent, std::move(rows), "Recent", {"HasRecent"});
}

void StartPageViewModel::SetAgentActivity(std::vector<AgentActivityViewModel> rows)
{
    SetField(m_agentActivity, std::move(rows), "AgentActivity", {"HasAgentActivity"});
}

void StartPageViewModel::SetRecentlyClosed(std::vector<ClosedTabViewModel> rows)
{
    SetField(m_recentlyClosed, std::move(rows), "RecentlyClosed", {"HasRecentlyClosed"});
}

QString StartPageViewModel::ReopenShortcut() const
{
    const PlatformStyle platform = m_window->PlatformStyle();
    const AppShortcut shortcut = CommandCatalog::Get(platform, AppCommandId::ReopenClosedTab);
    // Only the first gesture is shown. A command without gestures gives an empty string, since
    // front() must not be called on an empty list.
    return shortcut.Gestures.empty() ? QString() : CommandCatalog::Format(shortcut.Gestures.front(), platform);
}

// --- Commands ---

Command* StartPageViewModel::OpenLinkCommand()
{
    return CommandOnce(m_openLinkCommand, [this] {
        // The link text is read when the command runs, not when it is created. OpenTextAsync takes
        // it by value, so typing during the opening does not alter what is being opened.
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return OpenTextAsync(m_linkText); });
    });
}

Command* StartPageViewModel::OpenFolderCommand()
{
    return CommandOnce(m_openFolderCommand, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return OpenFolderAsync(); });
    });
}

Command* StartPageViewModel::ShowInboxCommand()
{
    return CommandOnce(m_showInboxCommand, [this] {
        return new RelayCommand([this](const QVariant&) { m_window->ShowInboxCommand()->Execute(); });
    });
}

Command* StartPageViewModel::OpenRecentCommand()
{
    return CommandOnce(m_openRecentCommand, [this] {
        return new AsyncRelayCommand([this](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            // The lambda is not a coroutine itself. It moves the row into a member coroutine,
            // whose frame then owns it for as long as the opening takes, independent of the list
            // the row came from.
            if (std::optional<RecentItemViewModel> row = StartPageRowOf<RecentItemViewModel>(parameter))
                return OpenRecentAsync(std::move(*row));
            // The command needs a task in every case, so a parameter of another type gets one that
            // does nothing. The inner lambda captures nothing and so leaves no reference to a
            // closure that is gone.
            return []() -> QCoro::Task<> { co_return; }();
        });
    });
}

Command* StartPageViewModel::TogglePinCommand()
{
    return CommandOnce(m_togglePinCommand, [this] {
        return new AsyncRelayCommand([this](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            if (std::optional<RecentItemViewModel> row = StartPageRowOf<RecentItemViewModel>(parameter))
                return TogglePinAsync(std::move(*row));
            return []() -> QCoro::Task<> { co_return; }();
        });
    });
}

Command* StartPageViewModel::OpenActivityCommand()
{
    return CommandOnce(m_openActivityCommand, [this] {
        return new AsyncRelayCommand([this](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            if (std::optional<AgentActivityViewModel> row = StartPageRowOf<AgentActivityViewModel>(parameter))
                return OpenActivityAsync(std::move(*row));
            return []() -> QCoro::Task<> { co_return; }();
        });
    });
}

Command* StartPageViewModel::DismissActivityCommand()
{
    return CommandOnce(m_dismissActivityCommand, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            if (std::optional<AgentActivityViewModel> row = StartPageRowOf<AgentActivityViewModel>(parameter))
                DismissActivity(*row);
        });
    });
}

Command* StartPageViewModel::ReopenCommand()
{
    return CommandOnce(m_reopenCommand, [this] {
        return new AsyncRelayCommand([this](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            if (std::optional<ClosedTabViewModel> row = StartPageRowOf<ClosedTabViewModel>(parameter))
                return ReopenAsync(std::move(*row));
            return []() -> QCoro::Task<> { co_return; }();
        });
    });
}

// --- Recognising and opening ---

StartPageViewModel::Recognition StartPageViewModel::Recognize(const QString& text) const
{
    QString trimmed = text.trimmed();
    // Paths copied from elsewhere often arrive in quotes. All leading and trailing ones are
    // removed, so "/srv/repo" in quotes is read as the bare path; text made only of quotes becomes
    // empty and is recognised as nothing.
    if (trimmed.startsWith(QLatin1Char('"')) || trimmed.endsWith(QLatin1Char('"'))) {
        while (trimmed.startsWith(QLatin1Char('"')))
            trimmed.remove(0, 1);
        while (trimmed.endsWith(QLatin1Char('"')))
            trimmed.chop(1);
    }
    Recognition recognized;
    // Addresses are tried before folders, and a valid one ends the search even if no pull request
    // is found in it. The result then carries Address without PullRequest, which callers treat as
    // unrecognised.
    if (std::optional<QUrl> address = StartPageRows::WebAddress(trimmed)) {
        if (const std::shared_ptr<PullRequestLocator>& locator = m_window->Locator())
            recognized.PullRequest = locator->ParsePullRequestUrl(*address);
        recognized.Address = std::move(address);
        return recognized;
    }
    if (trimmed.startsWith(QLatin1Char('~'))) {
        // Skips every slash or backslash after the tilde so that exactly one separator is put
        // back: "~//work" becomes the home path plus "/work". A tilde alone means the home folder
        // itself.
        qsizetype start = 1;
        while (start < trimmed.size() && (trimmed[start] == QLatin1Char('/') || trimmed[start] == QLatin1Char('\\')))
            ++start;
        const QString rest = trimmed.mid(start);
        recognized.Folder = rest.isEmpty() ? QDir::homePath() : QDir::homePath() + QLatin1Char('/') + rest;
    } else if (!trimmed.isEmpty() && QDir::isAbsolutePath(trimmed)) {
        recognized.Folder = trimmed;
    }
    return recognized;
}

QCoro::Task<> StartPageViewModel::OpenTextAsync(QString text)
{
    // Cleared before recognising, so a message from the previous attempt does not outlive a
    // successful one.
    SetErrorMessage(std::nullopt);
    const Recognition recognized = Recognize(text);
    if (recognized.PullRequest && recognized.Address) {
        QCoro::Task<> opening = m_window->OpenPullRequestUrlAsync(*recognized.Address,
                                                                  recognized.PullRequest->Repository.WebUrl.toString(QUrl::FullyEncoded), m_tab);
        co_await std::move(opening);
    } else if (recognized.Folder) {
        QCoro::Task<> opening = m_window->OpenFolderInTabAsync(*recognized.Folder, m_tab);
        co_await std::move(opening);
    } else {
        SetErrorMessage(UnrecognizedMessage);
    }
}

QCoro::Task<> StartPageViewModel::DropAsync(QStringList paths, std::optional<QString> text)
{
    // Dropped paths take precedence over dropped text, and only the first path is opened. A drop
    // carrying neither does nothing and leaves the current message in place.
    if (!paths.isEmpty()) {
        // An error from an earlier attempt would stay beside the tab the drop shows.
        SetErrorMessage(std::nullopt);
        QCoro::Task<> opening = m_window->OpenFolderInTabAsync(paths.front(), m_tab);
        co_await std::move(opening);
    } else if (text) {
        QCoro::Task<> opening = OpenTextAsync(*text);
        co_await std::move(opening);
    }
}

QCoro::Task<> StartPageViewModel::OpenFolderAsync()
{
    SetErrorMessage(std::nullopt);
    // ChooseFolder is a callable the window may not have; calling it unset would throw.
    if (!m_window->ChooseFolder)
        co_return;
    const LifetimeToken alive = Lifetime();
    QCoro::Task<std::optional<QString>> choosing = m_window->ChooseFolder(QStringLiteral("Open a repository"));
    const std::optional<QString> folder = co_await std::move(choosing);
    // The page may have been disposed while the user was choosing, so the token is checked before
    // m_window is touched. No chosen folder ends the command without a message.
    if (!alive || !folder)
        co_return;
    QCoro::Task<> opening = m_window->OpenFolderInTabAsync(*folder, m_tab);
    co_await std::move(opening);
}

QCoro::Task<> StartPageViewModel::OpenRecentAsync(RecentItemViewModel row)
{
    SetErrorMessage(std::nullopt);
    // Rows built for pull requests carry Url and rows built for folders carry Path, so this test
    // tells the two kinds apart.
    if (row.Url) {
        QCoro::Task<> opening = m_window->OpenPullRequestUrlAsync(*row.Url, row.RepositoryUrl, m_tab);
        co_await std::move(opening);
    } else if (row.Path) {
        QCoro::Task<> opening = m_window->OpenFolderInTabAsync(*row.Path, m_tab);
        co_await std::move(opening);
    }
}

QCoro::Task<> StartPageViewModel::OpenActivityAsync(AgentActivityViewModel row)
{
    SetErrorMessage(std::nullopt);
    MainWindowViewModel* window = m_window;
    if (row.Url) {
        // The opening replaces this page: from here on only the window is used.
        const LifetimeToken windowAlive = window->Lifetime();
        QCoro::Task<> opening = window->OpenPullRequestUrlAsync(*row.Url, row.RepositoryUrl, m_tab);
        co_await std::move(opening);
        if (!windowAlive)
            co_return;
        // The document is looked up again by address because the opening does not return it and
        // may not have produced one. The address is read from the row in this coroutine's own
        // frame, which outlives the page.
        if (DocumentViewModel* shown = window->FindByUrl(*row.Url))
            shown->ShowSuggestionsCommand()->Execute();
    } else if (row.Path) {
        QCoro::Task<> opening = window->OpenFolderInTabAsync(*row.Path, m_tab);
        co_await std::move(opening);
    }
}

QCoro::Task<> StartPageViewModel::ReopenAsync(ClosedTabViewModel row)
{
    SetErrorMessage(std::nullopt);
    QCoro::Task<> reopening = m_window->ReopenAsync(row.Tab, m_tab);
    co_await std::move(reopening);
}

void StartPageViewModel::DismissActivity(const AgentActivityViewModel& row)
{
    // Stores the time of the newest suggestion on the card, not the current time.
    // StartPageRows::Activity compares against it, so a suggestion that arrived after the card was
    // built brings the card back instead of being hidden along with it.
    m_window->DismissedActivity().insert(row.Key, row.Time);
    std::vector<AgentActivityViewModel> rows = m_agentActivity;
    // The card disappears at once, without reading the store again. If more than six were waiting,
    // the next one fills the gap only at the next refresh.
    std::erase_if(rows, [&](const AgentActivityViewModel& shown) { return shown.Key == row.Key; });
    SetAgentActivity(std::move(rows));
}

QCoro::Task<> StartPageViewModel::TogglePinAsync(RecentItemViewModel row)
{
    SetErrorMessage(std::nullopt);
    const LifetimeToken alive = Lifetime();
    // The change is a function over whatever settings it is given, and it holds its own copy of
    // the row because it may run after this call has suspended. Whether it pins or unpins depends
    // on the state the user saw in the row.
    SettingsChange change = [row](AppSettings settings) {
        if (!row.IsPinned) {
            settings.PinnedRecents.append(row.Key);
            return settings;
        }
        settings.PinnedRecents.removeIf([&row](const QString& entry) {
            // Unpinning a folder removes every entry that names the same folder, matching how
            // StartPageRows decides that it is pinned. Pull requests compare by exact text. Empty
            // entries are left where they are.
            return row.Path ? !entry.isEmpty() && MainWindowViewModel::IsSameFolder(entry, *row.Path) : entry == row.Key;
        });
        return settings;
    };
    try {
        QCoro::Task<> applying = m_window->ApplySettingsAsync(std::move(change));
        co_await std::move(applying);
    } catch (const OperationCanceledException&) {
        co_return;
    } catch (...) {
        // Cancellation stays silent, while other failures are shown, but only if the page still
        // exists to show them. Either way the refresh is skipped, so the list keeps its earlier
        // pin state.
        if (alive)
            SetErrorMessage(FailureMessage(std::current_exception()));
        co_return;
    }
    if (!alive)
        co_return;
    // Pins affect both order and membership of the recent list, so the rows are rebuilt instead of
    // flipping a flag on one of them.
    QCoro::Task<> refreshing = RefreshAsync();
    co_await std::move(refreshing);
}

// --- Refreshing ---

QCoro::Task<> StartPageViewModel::RefreshAsync()
{
    const LifetimeToken alive = Lifetime();
    // Numbers each refresh so that only the latest may publish. If refresh 1 finishes loading
    // after refresh 2 has begun, it finds 1 against 2 and drops its result.
    const int generation = ++m_generation;
    // Settings and time are captured once, before the wait, so both lists built at the end use the
    // same pins, folders and clock.
    const AppSettings settings = m_window->Settings();
    const TimePoint now = m_window->TimeProvider().GetUtcNow();

    // Closed tabs come from the window's memory, so they are shown before the slower read of the
    // review states and appear even if that read fails.
    std::vector<ClosedTabViewModel> closed;
    for (const ClosedTab& tab : m_window->ClosedTabs())
        closed.push_back({tab, RelativeTime::Format(tab.ClosedAt, now)});
    SetRecentlyClosed(std::move(closed));
    RaisePropertyChanged("ReopenShortcut");

    InboxViewModel* inbox = m_window->Inbox();
    // The inbox is asked at most once per page. The flag is set only when all conditions hold, so
    // a refresh without accounts, or during a running load, leaves the chance to a later one.
    if (inbox && !m_inboxRefreshRequested && !settings.Accounts.isEmpty() && !inbox->IsLoading()) {
        m_inboxRefreshRequested = true;
        Detach(inbox->RefreshAsync(false));
    }

    std::shared_ptr<IReviewStateStore> store = m_window->ReviewStates();
    // The function holds its own reference to the store, which keeps it alive on the pool thread
    // even if the window or this page goes away meanwhile.
    auto load = [store] { return store->LoadAll(); };
    OrderedMap<ReviewState> states;
    try {
        QCoro::Task<OrderedMap<ReviewState>> loading = RunOnThreadPoolAsync(std::move(load), {});
        states = co_await std::move(loading);
    } catch (const OperationCanceledException&) {
        co_return;
    } catch (...) {
        // A failed read is logged and the recent and activity rows stay as they were, instead of
        // being replaced by empty lists.
        qCWarning(startPageLog, "The start page could not read the review states: %s", qUtf8Printable(FailureMessage(std::current_exception())));
        co_return;
    }
    // The order matters: m_generation is a member, so it may be read only once the token says the
    // page still exists.
    if (!alive || generation != m_generation)
        co_return;
    // Both lists are built from the same loaded states. The rows copy what they need, so the
    // states can be given away afterwards.
    SetRecent(StartPageRows::Recent(*m_window, settings, states, now));
    SetAgentActivity(StartPageRows::Activity(*m_window, settings, states, now));
    // Every stored review, drafts and snapshots included: freed off the UI thread.
    DestroyOnThreadPool(std::move(states));
}

} // namespace velmor
