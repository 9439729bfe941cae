#pragma once

#include "App/Launch/AppBuild.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "App/PullRequests/LocatedPullRequest.h"
#include "App/Merging/MergeFinishedEventArgs.h"
#include "App/Settings/AppSettings.h"
#include "App/Settings/ISettingsStore.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"
#include "App/Settings/WindowPlacement.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/ClosedTab.h"
#include "App/ViewModels/CrashReportsChoice.h"
#include "App/ViewModels/UnpublishedCommentsChoice.h"

#include <QCoroTask>

#include <QHash>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace velmor {

class Command;
class DocumentViewModel;
class EnterpriseHosts;
class IAccountDirectory;
class IAccountSession;
class ICrashReports;
class IGitConfig;
class InboxViewModel;
class IRepositoryFactory;
class IReviewStateStore;
class IUiContext;
class IUpdateService;
class PullRequestLocator;
class SettingsViewModel;
class SetupViewModel;
class SuggestionEndpoint;
class TimeProvider;
class UpdatesViewModel;

// The model of the main window: its settings, the services its documents open clones and
// review states with, the tabs and the active one, start-up and the closing of tabs.
// Documents read it and write the settings through UpdateSettings. It owns its documents;
// a document that leaves the tabs is disposed and deleted. UI thread only.
class MainWindowViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/ViewModels/DocumentViewModel.h")
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_MOC_INCLUDE("App/ViewModels/InboxViewModel.h")
    Q_MOC_INCLUDE("App/ViewModels/SettingsViewModel.h")
    Q_MOC_INCLUDE("App/ViewModels/UpdatesViewModel.h")
    Q_PROPERTY(velmor::PlatformStyle PlatformStyle READ PlatformStyle WRITE SetPlatformStyle NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Documents READ Documents CONSTANT)
    Q_PROPERTY(velmor::DocumentViewModel* ActiveDocument READ ActiveDocument WRITE SetActiveDocument NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsInboxShown READ IsInboxShown WRITE SetIsInboxShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSettingsActive READ IsSettingsActive WRITE SetIsSettingsActive NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasSettingsTab READ HasSettingsTab NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::SettingsViewModel* SettingsScreen READ SettingsScreen WRITE SetSettingsScreen NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSettingsShown READ IsSettingsShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsDiffShown READ IsDiffShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMergeShown READ IsMergeShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsStartPageShown READ IsStartPageShown NOTIFY PropertyChanged)
    Q_PROPERTY(QString Title READ Title NOTIFY PropertyChanged)
    Q_PROPERTY(QString NewTabTip READ NewTabTip NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ThemePreference Theme READ Theme WRITE SetTheme NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList ThemeOptions READ ThemeOptions CONSTANT)
    Q_PROPERTY(velmor::Command* ActivateCommand READ ActivateCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CloseDocumentCommand READ CloseDocumentCommand CONSTANT)
    Q_PROPERTY(velmor::Command* NewTabCommand READ NewTabCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ReopenClosedTabCommand READ ReopenClosedTabCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowDocumentCommand READ ShowDocumentCommand CONSTANT)
    Q_PROPERTY(velmor::InboxViewModel* Inbox READ Inbox CONSTANT)
    Q_PROPERTY(velmor::Command* ShowInboxCommand READ ShowInboxCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenSettingsCommand READ OpenSettingsCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CloseSettingsCommand READ CloseSettingsCommand CONSTANT)
    Q_PROPERTY(velmor::UpdatesViewModel* Updates READ Updates CONSTANT)
    Q_PROPERTY(velmor::Command* OpenUpdateSettingsCommand READ OpenUpdateSettingsCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenAboutCommand READ OpenAboutCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CheckForUpdatesCommand READ CheckForUpdatesCommand CONSTANT)
    Q_PROPERTY(bool OffersSetup READ OffersSetup NOTIFY PropertyChanged)

public:
    // The inputs from `pullRequestLocator` on are optional; a missing one takes its
    // default: a locator without providers, an in-memory review-state store, the system
    // clock, the user's global git configuration, no agent deliveries, an update client
    // with nowhere to look, a 1.0.0-local build, no crash-report offer, no enterprise
    // hosts to update, no account directories.
    MainWindowViewModel(LaunchOptions launchOptions, std::shared_ptr<IRepositoryFactory> repositoryFactory,
                        std::shared_ptr<ISettingsStore> settingsStore, std::shared_ptr<PullRequestLocator> pullRequestLocator = nullptr,
                        std::shared_ptr<IReviewStateStore> reviewStates = nullptr, std::shared_ptr<velmor::TimeProvider> timeProvider = nullptr,
                        std::shared_ptr<IGitConfig> gitConfig = nullptr, std::shared_ptr<IAccountSession> accountSession = nullptr,
                        std::shared_ptr<velmor::SuggestionEndpoint> suggestionEndpoint = nullptr,
                        std::shared_ptr<IUpdateService> updateService = nullptr, std::optional<AppBuild> build = std::nullopt,
                        std::shared_ptr<ICrashReports> crashReports = nullptr, std::shared_ptr<EnterpriseHosts> enterpriseHosts = nullptr,
                        std::vector<std::shared_ptr<IAccountDirectory>> accountDirectories = {}, QObject* parent = nullptr);
    ~MainWindowViewModel() override;

    const LaunchOptions& Launch() const { return m_launchOptions; }
    // The current settings: read once at construction, then what UpdateSettings stored.
    const AppSettings& Settings() const { return m_settings; }
    // Applies `change` to the current settings; an equal result writes nothing. Otherwise
    // the store applies the change to the file under its lock and its result becomes
    // Settings. A failed write is logged as a warning and Settings stays as it was.
    QCoro::Task<> UpdateSettings(SettingsChange change);
    // The settings screen's and the setup wizard's write: the store applies `change` to the
    // settings as stored (what another window or a command wrote meanwhile stays), and the
    // result reaches the enterprise hosts, every tab, the theme and the code font. Fails
    // with the write's sentence; Settings then stays as it was.
    QCoro::Task<> ApplySettingsAsync(SettingsChange change);

    const std::shared_ptr<IRepositoryFactory>& RepositoryFactory() const { return m_repositoryFactory; }
    const std::shared_ptr<ISettingsStore>& SettingsStore() const { return m_settingsStore; }
    const std::shared_ptr<PullRequestLocator>& Locator() const { return m_locator; }
    const std::shared_ptr<IReviewStateStore>& ReviewStates() const { return m_reviewStates; }
    velmor::TimeProvider& TimeProvider() const { return *m_timeProvider; }
    const std::shared_ptr<IGitConfig>& GitConfig() const { return m_gitConfig; }
    const std::shared_ptr<IAccountSession>& AccountSession() const { return m_accountSession; }
    const std::shared_ptr<velmor::SuggestionEndpoint>& SuggestionEndpoint() const { return m_suggestionEndpoint; }
    const std::shared_ptr<IUpdateService>& UpdateService() const { return m_updateService; }
    const AppBuild& Build() const { return m_build; }
    const std::shared_ptr<ICrashReports>& CrashReports() const { return m_crashReports; }
    const std::shared_ptr<EnterpriseHosts>& Hosts() const { return m_enterpriseHosts; }
    const std::vector<std::shared_ptr<IAccountDirectory>>& AccountDirectories() const { return m_accountDirectories; }

    // The UI thread's queue; none until the window has loaded.
    IUiContext* UiContext() const { return m_uiContext; }

    velmor::PlatformStyle PlatformStyle() const { return m_platformStyle; }
    // Leaving the Windows look also leaves the settings tab page.
    void SetPlatformStyle(velmor::PlatformStyle style);

    // --- Tabs ---

    ObjectListModel* Documents() const { return m_documents; }
    std::vector<DocumentViewModel*> DocumentList() const;
    DocumentViewModel* ActiveDocument() const { return m_activeDocument; }
    // Raises ActiveDocumentChanging first; the same document again changes nothing.
    void SetActiveDocument(DocumentViewModel* document);
    bool IsInboxShown() const { return m_isInboxShown; }
    void SetIsInboxShown(bool shown);
    bool IsSettingsActive() const { return m_isSettingsActive; }
    void SetIsSettingsActive(bool active);
    // Settings show as a tab page only in the Windows look, and only while a settings
    // screen exists.
    bool HasSettingsTab() const;
    // The open settings screen, or none. The window owns none of it: a screen that is
    // replaced or closed is deleted once control returns to the event loop.
    SettingsViewModel* SettingsScreen() const { return m_settingsScreen; }
    void SetSettingsScreen(SettingsViewModel* screen);
    // A settings screen exists.
    bool IsSettingsShown() const { return m_settingsScreen != nullptr; }
    bool IsDiffShown() const;
    bool IsMergeShown() const;
    bool IsStartPageShown() const;
    QString Title() const;
    QString NewTabTip() const;
    ThemePreference Theme() const { return m_theme; }
    // Stores the theme and writes it to the settings.
    void SetTheme(ThemePreference theme);
    QVariantList ThemeOptions() const;
    const std::optional<double>& CodeFontSize() const { return m_codeFontSize; }
    // Announces only; the settings are not written.
    void SetCodeFontSize(std::optional<double> size);
    // Some tab holds a merge that git's merge tool waits for.
    bool IsMergetoolPending() const;
    // Some tab holds review comments not published yet (none before comments exist).
    bool HasUnpublishedComments() const;

    const QList<ClosedTab>& ClosedTabs() const { return m_closedTabs; }
    // The newest agent activity the user dismissed on a start page, by review key.
    QHash<QString, TimePoint>& DismissedActivity() { return m_dismissedActivity; }

    Command* ActivateCommand();
    Command* CloseDocumentCommand();
    Command* NewTabCommand();
    Command* ReopenClosedTabCommand();
    Command* ShowDocumentCommand();
    Command* ShowInboxCommand();
    // The pull-request inbox page, kept for the window's life.
    InboxViewModel* Inbox() const { return m_inbox; }

    // Set by the window once it has opened. ChooseFolder answers a folder or none for a
    // title; AskAboutUnpublishedComments answers what to do with that many comments.
    std::function<QCoro::Task<std::optional<QString>>(QString title)> ChooseFolder;
    std::function<QCoro::Task<UnpublishedCommentsChoice>(int count)> AskAboutUnpublishedComments;
    // Answers whether to send that many crash reports; none when the prompt was closed
    // without an answer.
    std::function<QCoro::Task<std::optional<CrashReportsChoice>>(int count)> AskToSendCrashReports;

    // Called once by the window after it opened: captures the UI thread's queue and makes
    // the first tab from the command line.
    QCoro::Task<> LoadAsync(std::stop_token token = {});

    void Activate(DocumentViewModel* document);
    // Activates the start-page tab, or adds one.
    void NewTab();
    // Drops tabs that show nothing, then puts `document` in the place of `replace` when
    // that is still a tab, else at the end. Returns `document`.
    DocumentViewModel* Add(DocumentViewModel* document, DocumentViewModel* replace = nullptr);
    // Takes the document out of the tabs without disposing it; false when it was none.
    bool Remove(DocumentViewModel* document);
    QCoro::Task<> CloseDocumentAsync(DocumentViewModel* document);
    // Activates `existing`; `replace`, when still a tab, is removed and disposed.
    QCoro::Task<> ShowInsteadAsync(DocumentViewModel* existing, DocumentViewModel* replace);
    QCoro::Task<> ReopenClosedTabAsync();
    // The entry leaves the list even when the reopening fails.
    QCoro::Task<> ReopenAsync(ClosedTab closed, DocumentViewModel* replace);
    void RememberClosed(DocumentViewModel* document);
    // False when the user cancelled.
    QCoro::Task<bool> SettleUnpublishedCommentsAsync();
    void ShowDocument();
    // Shows the settings screen, made (and loading) when none is open: as the settings tab
    // page in the Windows look; the other looks show it in a window of its own.
    void OpenSettings();
    void CloseSettings();
    Command* OpenSettingsCommand();
    Command* CloseSettingsCommand();

    // --- Updates and about ---

    // The version, the update check and its offer, kept for the window's life.
    UpdatesViewModel* Updates() const { return m_updates; }
    // Opens the settings at their updates and about page.
    void OpenUpdateSettings();
    // The Windows look shows the updates and about page; the others ask for the About
    // window (AboutRequested).
    void OpenAbout();
    // Starts a check by hand, showing the updates page first except in the KDE look, whose
    // banner reports the check.
    void CheckForUpdates();
    Command* OpenUpdateSettingsCommand();
    Command* OpenAboutCommand();
    Command* CheckForUpdatesCommand();
    // The running program, or none when unknown.
    static std::optional<QString> ExecutablePath();
    // The program the settings screen registers as git's merge tool: the running one
    // unless set.
    const std::optional<QString>& Executable() const { return m_executable; }
    void SetExecutable(std::optional<QString> executable) { m_executable = std::move(executable); }
    // Once: disposes every tab in order.
    QCoro::Task<> DisposeAsync();

    // --- Opening and remembering ---

    // Opens the pull request at `address` in a tab of its clone: the tab that shows it, else
    // the clone remembered for `repositoryUrl`, else the one the user picks. Without a
    // clone, or when the opening fails, the message goes where `replace` asked from.
    QCoro::Task<> OpenPullRequestUrlAsync(QUrl address, std::optional<QString> repositoryUrl, DocumentViewModel* replace);
    // Opens the clone in `folder` and the pull request at `address` in it.
    QCoro::Task<> OpenInCloneAsync(QString folder, QUrl address, DocumentViewModel* replace);
    // Locates `target` in the opened `document` and shows it as a tab (in the place of
    // `replace`), or shows the tab that already has it. A failure goes to `requesting`,
    // else where `replace` asked from; a replaced tab that failed comes back to its place.
    QCoro::Task<> OpenInTabAsync(DocumentViewModel* document, PullRequestTarget target, DocumentViewModel* requesting,
                                 DocumentViewModel* replace);
    // A tab's picker chose a pull request of its clone to open in a tab of its own.
    QCoro::Task<> OpenPullRequestInTabAsync(DocumentViewModel* requesting, PullRequestTarget target);
    // The first tab whose open pull request is at `address`.
    DocumentViewModel* FindByUrl(const QUrl& address) const;

    // Opens a clone in a tab (in the place of `replace`), or shows the tab that has it.
    // A failure is reported where `replace` asked from.
    QCoro::Task<> OpenFolderInTabAsync(QString folder, DocumentViewModel* replace, std::optional<ChangeSource> source = std::nullopt);
    // The first tab without a pull request whose clone is `folder`.
    DocumentViewModel* FindClone(const QString& folder) const;
    static bool IsSameFolder(const QString& first, const QString& second);
    void ReportOpenError(DocumentViewModel* replace, const QString& message);
    // Puts `folder` first in the recent repositories; 20 are kept.
    QCoro::Task<> RememberRepository(QString folder);
    // Remembers the account of a pull request's repository (a further project of a known
    // account joins it) and the clone that holds the repository.
    QCoro::Task<> RememberAccount(LocatedPullRequest located, QString workingTree);
    QCoro::Task<> SaveWindowPlacement(WindowPlacement placement);

    // --- Agent deliveries ---

    // The suggestion pipe's handler: the first tab showing the delivery's review takes it;
    // a delivery no tab shows is answered NotShown, so that `suggest` stores it.
    SuggestionDeliveryReply OnSuggestionsDelivered(const SuggestionDelivery& delivery);

    // --- Offers ---

    // Sends or deletes the pending crash reports as stored or as the user answers; reports
    // nobody decided about stay for the next start. A failed send keeps them.
    QCoro::Task<> OfferCrashReportsAsync(std::stop_token token = {});
    // A bare start of a copy that has never been set up and knows no account.
    bool OffersSetup() const;
    // The first-run wizard over this window's services, writing through ApplySettingsAsync
    // and registering `executable` (the running program by default) with git and the
    // PATH. The caller owns it.
    SetupViewModel* CreateSetup(QObject* parent = nullptr, std::optional<QString> executable = ExecutablePath());
    // The wizard's window closed: setup counts as done from now on.
    Q_INVOKABLE void OnSetupClosed(bool showInbox);
    // Covers the tabs with the inbox, rebuilt, and refreshes it unless it is loading.
    void ShowInbox();

    static constexpr int MaxClosedTabs = 10;
    static constexpr int MaxRecentRepositories = 20;

signals:
    // The active tab asked to scroll a side (1 right, 0 left) to a zero-based line.
    void RevealRequested(int side, int line);
    // Just before ActiveDocument changes, before any notification.
    void ActiveDocumentChanging();
    void AboutRequested();
    // A tab's merge for git's merge tool ended; the process exits with the code.
    void ExitRequested(velmor::MergeFinishedEventArgs args);
    void SetupRequested();

private:
    void OnDocumentsChanged();
    void OnActivePropertyChanged(const QString& name);
    void CheckActiveTab();
    void AnnounceShownPage(bool changing, bool withTitle);
    // Sets whether the inbox or the settings cover the tabs, announcing the pages.
    void SetPageFlag(bool& flag, bool value, const char* name, bool withTitle);
    QCoro::Task<> DisposeAndDelete(DocumentViewModel* document);
    // A document (not a tab yet) on the clone in `folder`; none when it did not open, after
    // `report` was given why and the document was disposed.
    QCoro::Task<DocumentViewModel*> OpenCloneAsync(QString folder, ChangeSource source, std::function<void(const QString&)> report);
    // Connects a tab's merge end and reveals to the window's.
    void Subscribe(DocumentViewModel* document);
    // Puts a tab that left back at `index` (clamped to the tabs).
    void PutBack(DocumentViewModel* document, int index);
    // Reports the failed document's message and disposes it.
    QCoro::Task<> GiveUpOpening(DocumentViewModel* document, DocumentViewModel* requesting, DocumentViewModel* replace);
    // Starts taking deliveries from review agents; a pipe that cannot be made leaves the
    // window without them.
    void StartSuggestionEndpoint();
    // Names the active tab's review in this window's instance file.
    void WriteInstanceFile();
    bool IsTab(const DocumentViewModel* document) const;
    // Stores `change` and keeps the result; throws what the write threw.
    QCoro::Task<> StoreSettingsAsync(SettingsChange change);

    ObjectListModel* m_documents = nullptr;
    DocumentViewModel* m_activeDocument = nullptr;
    QMetaObject::Connection m_activeConnection;
    bool m_isInboxShown = false;
    bool m_isSettingsActive = false;
    ThemePreference m_theme = ThemePreference::System;
    std::optional<double> m_codeFontSize;
    QList<ClosedTab> m_closedTabs;
    QHash<QString, TimePoint> m_dismissedActivity;
    std::unique_ptr<IUiContext> m_ownedUiContext;
    bool m_disposed = false;
    Command* m_activateCommand = nullptr;
    Command* m_closeDocumentCommand = nullptr;
    Command* m_newTabCommand = nullptr;
    Command* m_reopenClosedTabCommand = nullptr;
    Command* m_showDocumentCommand = nullptr;
    Command* m_showInboxCommand = nullptr;
    Command* m_openSettingsCommand = nullptr;
    Command* m_closeSettingsCommand = nullptr;
    SettingsViewModel* m_settingsScreen = nullptr;
    std::optional<QString> m_executable = ExecutablePath();
    InboxViewModel* m_inbox = nullptr;
    UpdatesViewModel* m_updates = nullptr;
    Command* m_openUpdateSettingsCommand = nullptr;
    Command* m_openAboutCommand = nullptr;
    Command* m_checkForUpdatesCommand = nullptr;

private:
    LaunchOptions m_launchOptions;
    std::shared_ptr<IRepositoryFactory> m_repositoryFactory;
    std::shared_ptr<ISettingsStore> m_settingsStore;
    std::shared_ptr<PullRequestLocator> m_locator;
    std::shared_ptr<IReviewStateStore> m_reviewStates;
    std::shared_ptr<velmor::TimeProvider> m_timeProvider;
    std::shared_ptr<IGitConfig> m_gitConfig;
    std::shared_ptr<IAccountSession> m_accountSession;
    std::shared_ptr<velmor::SuggestionEndpoint> m_suggestionEndpoint;
    std::shared_ptr<IUpdateService> m_updateService;
    bool m_hasUpdateServer = false;
    AppBuild m_build;
    std::shared_ptr<ICrashReports> m_crashReports;
    std::shared_ptr<EnterpriseHosts> m_enterpriseHosts;
    std::vector<std::shared_ptr<IAccountDirectory>> m_accountDirectories;
    AppSettings m_settings;
    IUiContext* m_uiContext = nullptr;
    velmor::PlatformStyle m_platformStyle = velmor::PlatformStyle::Windows;
};

} // namespace velmor
