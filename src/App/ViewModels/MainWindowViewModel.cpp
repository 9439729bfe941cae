/*
 * Builds the main window's model and keeps its settings. The constructor fills in defaults for
 * several services that were not given, reads the stored settings once, and creates the tab list,
 * the inbox and the updates model. The settings store has no default and is read at once, so it
 * must be given. The inbox and the updates get a function instead of a copy, so they see the
 * current settings when they ask. A change goes through UpdateSettings to StoreSettingsAsync and
 * on to the store, and what the store returns becomes the settings in memory.
 */
#include "App/ViewModels/MainWindowViewModel.h"

#include "App/Agents/SuggestionEndpoint.h"
#include "App/Ui/IUiContext.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/InMemoryReviewStateStore.h"
#include "Diagnostics/ICrashReports.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Git/GlobalGitConfig.h"
#include "Git/IRepositoryFactory.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Review/IAccountSession.h"
#include "Updates/IUpdateService.h"
#include "Updates/NoUpdateService.h"

#include <QLoggingCategory>
#include <QPointer>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(settingsLog, "velmor.settings")

AppBuild LocalBuild()
{
    return AppBuild::FromInformationalVersion(std::nullopt);
}

// Both arguments are evaluated before the call, so the fallback is made even if it is not needed.
template <typename T>
std::shared_ptr<T> Or(std::shared_ptr<T> given, std::shared_ptr<T> fallback)
{
    return given ? std::move(given) : std::move(fallback);
}

} // namespace

MainWindowViewModel::MainWindowViewModel(LaunchOptions launchOptions, std::shared_ptr<IRepositoryFactory> repositoryFactory,
                                         std::shared_ptr<ISettingsStore> settingsStore,
                                         std::shared_ptr<PullRequestLocator> pullRequestLocator,
                                         std::shared_ptr<IReviewStateStore> reviewStates,
                                         std::shared_ptr<velmor::TimeProvider> timeProvider, std::shared_ptr<IGitConfig> gitConfig,
                                         std::shared_ptr<IAccountSession> accountSession,
                                         std::shared_ptr<velmor::SuggestionEndpoint> suggestionEndpoint,
                                         std::shared_ptr<IUpdateService> updateService, std::optional<AppBuild> build,
                                         std::shared_ptr<ICrashReports> crashReports, std::shared_ptr<EnterpriseHosts> enterpriseHosts,
                                         std::vector<std::shared_ptr<IAccountDirectory>> accountDirectories, QObject* parent)
    : ObservableObject(parent)
    , m_launchOptions(std::move(launchOptions))
    , m_repositoryFactory(std::move(repositoryFactory))
    , m_settingsStore(std::move(settingsStore))
    , m_locator(Or(std::move(pullRequestLocator), std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{})))
    , m_reviewStates(Or<IReviewStateStore>(std::move(reviewStates), std::make_shared<InMemoryReviewStateStore>()))
    // The system clock lives as long as the process: a handle that owns nothing.
    , m_timeProvider(Or(std::move(timeProvider), std::shared_ptr<velmor::TimeProvider>(std::shared_ptr<void>(), &TimeProvider::System())))
    , m_gitConfig(Or<IGitConfig>(std::move(gitConfig), std::make_shared<GlobalGitConfig>()))
    , m_accountSession(std::move(accountSession))
    , m_suggestionEndpoint(std::move(suggestionEndpoint))
    , m_updateService(Or<IUpdateService>(std::move(updateService), NoUpdateService::Shared()))
    , m_hasUpdateServer(!std::dynamic_pointer_cast<NoUpdateService>(m_updateService))
    , m_build(build.value_or(LocalBuild()))
    , m_crashReports(std::move(crashReports))
    , m_enterpriseHosts(std::move(enterpriseHosts))
    , m_accountDirectories(std::move(accountDirectories))
    , m_settings(m_settingsStore->File().Read().value_or(AppSettings::Default()))
{
    // The list does not own its rows: Subscribe makes this object their parent, and
    // DisposeAndDelete deletes them when a tab goes.
    m_documents = new ObjectListModel(this, RowOwnership::None);
    m_inbox = new InboxViewModel([this] { return m_settings; }, m_locator, m_reviewStates, m_timeProvider, this);
    connect(m_inbox, &InboxViewModel::OpenRequested, this, [this](const InboxOpenRequestedEventArgs& requested) {
        Detach(OpenPullRequestUrlAsync(requested.Url, requested.RepositoryUrl, nullptr));
    });
    // Held weakly, because a change can arrive after this model is gone; it is then dropped
    // silently, while the settings screen ends it as a cancellation.
    const QPointer<MainWindowViewModel> self(this);
    m_updates = new UpdatesViewModel(
        [this] { return m_settings; },
        [self](SettingsChange change) -> QCoro::Task<> {
            if (!self)
                co_return;
            QCoro::Task<> updating = self->UpdateSettings(std::move(change));
            co_await std::move(updating);
        },
        m_updateService, m_build, m_timeProvider, this);
    if (m_enterpriseHosts)
        m_enterpriseHosts->Set(m_settings.GitHubEnterpriseHosts);
    // Set directly rather than through SetTheme, which would save the value just read.
    m_theme = m_settings.Theme;
    m_codeFontSize = m_settings.CodeFontSize;
    // A start page can close only while another tab exists.
    connect(m_documents, &QAbstractItemModel::rowsInserted, this, &MainWindowViewModel::OnDocumentsChanged);
    connect(m_documents, &QAbstractItemModel::rowsRemoved, this, &MainWindowViewModel::OnDocumentsChanged);
    connect(m_documents, &QAbstractItemModel::modelReset, this, &MainWindowViewModel::OnDocumentsChanged);
}

MainWindowViewModel::~MainWindowViewModel() = default;

QCoro::Task<> MainWindowViewModel::StoreSettingsAsync(SettingsChange change)
{
    // Run here only to see whether the change alters anything, which spares a needless write. The
    // store is given the change itself, not this result.
    const AppSettings changed = change(m_settings);
    if (changed == m_settings)
        co_return;
    const LifetimeToken alive = Lifetime();
    // The write may outlive this model: its frame keeps the store alive until it ends.
    const std::shared_ptr<ISettingsStore> store = m_settingsStore;
    QCoro::Task<AppSettings> updating = store->Update(std::move(change));
    // A failed write throws here, before the assignment, so the settings in memory stay as they
    // were.
    AppSettings stored = co_await std::move(updating);
    if (alive)
        m_settings = std::move(stored);
}

// Keeps failures from the caller, which lets SetTheme detach it: a cancellation is ignored, and
// other errors are logged. A caller that must know whether the save worked needs
// StoreSettingsAsync, which lets exceptions through.
QCoro::Task<> MainWindowViewModel::UpdateSettings(SettingsChange change)
{
    try {
        QCoro::Task<> storing = StoreSettingsAsync(std::move(change));
        co_await std::move(storing);
    } catch (const OperationCanceledException&) {
    } catch (...) {
        qCWarning(settingsLog, "The settings could not be saved: %s", qUtf8Printable(FailureMessage(std::current_exception())));
    }
}

} // namespace velmor
