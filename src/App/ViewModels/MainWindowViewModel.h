#pragma once

#include "App/Launch/AppBuild.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Settings/AppSettings.h"
#include "App/Settings/ISettingsStore.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Ui/ObservableObject.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace velmor {

class EnterpriseHosts;
class IAccountDirectory;
class IAccountSession;
class ICrashReports;
class IGitConfig;
class IRepositoryFactory;
class IReviewStateStore;
class IUiContext;
class IUpdateService;
class PullRequestLocator;
class SuggestionEndpoint;
class TimeProvider;

// The model of the main window: its settings, the services its documents open clones and
// review states with, and (as the window grows) the tabs. Documents read it and write the
// settings through UpdateSettings. UI thread only.
class MainWindowViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::PlatformStyle PlatformStyle READ PlatformStyle WRITE SetPlatformStyle NOTIFY PropertyChanged)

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
    void SetPlatformStyle(velmor::PlatformStyle style) { SetField(m_platformStyle, style, "PlatformStyle"); }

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
    AppBuild m_build;
    std::shared_ptr<ICrashReports> m_crashReports;
    std::shared_ptr<EnterpriseHosts> m_enterpriseHosts;
    std::vector<std::shared_ptr<IAccountDirectory>> m_accountDirectories;
    AppSettings m_settings;
    IUiContext* m_uiContext = nullptr;
    velmor::PlatformStyle m_platformStyle = velmor::PlatformStyle::Windows;
};

} // namespace velmor
