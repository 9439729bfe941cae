#pragma once

#include "App/Controls/Model/InfoBarSeverity.h"
#include "App/Launch/AppBuild.h"
#include "App/Settings/ISettingsStore.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/ComponentRow.h"
#include "App/ViewModels/UpdateState.h"
#include "Updates/UpdateRelease.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class Command;
class ITimer;
class IUiContext;
class IUpdateService;
class TimeProvider;

// What runs and whether a newer release is out: the version texts, the update check (by
// hand, or automatically once a day while the window is open) with its offer, skip and
// remind-later, the channel and crash-report settings, and the component list. The main
// window keeps one for its life; the settings page, the About window, the update pill and
// banner all bind to it. Each settings write replaces only its own member. A generation
// counter drops the result of a check that a newer check or a channel change overtook.
// UI thread only.
class UpdatesViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(velmor::UpdateState State READ State NOTIFY PropertyChanged)
    Q_PROPERTY(QString DisplayVersion READ DisplayVersion CONSTANT)
    Q_PROPERTY(QString ChannelName READ ChannelName NOTIFY PropertyChanged)
    Q_PROPERTY(QString Summary READ Summary NOTIFY PropertyChanged)
    Q_PROPERTY(QString ChannelAndArchitecture READ ChannelAndArchitecture NOTIFY PropertyChanged)
    Q_PROPERTY(QStringList ChannelOptions READ ChannelOptions CONSTANT)
    Q_PROPERTY(int ChannelIndex READ ChannelIndex WRITE SetChannelIndex NOTIFY PropertyChanged)
    Q_PROPERTY(bool CheckAutomatically READ CheckAutomatically WRITE SetCheckAutomatically NOTIFY PropertyChanged)
    Q_PROPERTY(QString AutomaticCheckDescription READ AutomaticCheckDescription CONSTANT)
    Q_PROPERTY(bool SendCrashReports READ SendCrashReports WRITE SetSendCrashReports NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsChecking READ IsChecking NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUpdateAvailable READ IsUpdateAvailable NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUpToDate READ IsUpToDate NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsFailed READ IsFailed NOTIFY PropertyChanged)
    Q_PROPERTY(QString StatusText READ StatusText NOTIFY PropertyChanged)
    Q_PROPERTY(QString LastCheckedText READ LastCheckedText NOTIFY PropertyChanged)
    Q_PROPERTY(QString AvailableTitle READ AvailableTitle NOTIFY PropertyChanged)
    Q_PROPERTY(QString AvailableDetail READ AvailableDetail NOTIFY PropertyChanged)
    Q_PROPERTY(QString UpToDateDetail READ UpToDateDetail NOTIFY PropertyChanged)
    Q_PROPERTY(QString BadgeText READ BadgeText NOTIFY PropertyChanged)
    Q_PROPERTY(QStringList Notes READ Notes NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasNotes READ HasNotes NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Error READ ErrorValue WRITE SetErrorValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString BannerText READ BannerText NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::InfoBarSeverity BannerSeverity READ BannerSeverity NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsBannerShown READ IsBannerShown NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList Components READ ComponentsValue CONSTANT)
    Q_PROPERTY(velmor::Command* CheckCommand READ CheckCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DownloadCommand READ DownloadCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenReleaseNotesCommand READ OpenReleaseNotesCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenLinkCommand READ OpenLinkCommand CONSTANT)
    Q_PROPERTY(velmor::Command* SkipCommand READ SkipCommand CONSTANT)
    Q_PROPERTY(velmor::Command* RemindLaterCommand READ RemindLaterCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DismissBannerCommand READ DismissBannerCommand CONSTANT)

public:
    // Applies a change to the stored settings (the main window's UpdateSettings).
    using UpdateSettings = std::function<QCoro::Task<>(SettingsChange change)>;
    // Opens a web address in the browser; answers whether it did.
    using UrlOpener = std::function<QCoro::Task<bool>(QUrl address)>;

    // `settings` returns the current settings. `service` may be none: every check then
    // fails with "This copy of Velmor has nowhere to look for updates.".
    UpdatesViewModel(std::function<AppSettings()> settings, UpdateSettings update, std::shared_ptr<IUpdateService> service,
                     AppBuild build, std::shared_ptr<velmor::TimeProvider> timeProvider, QObject* parent = nullptr);
    ~UpdatesViewModel() override;

    // Set by the window while it is open; opening does nothing without it.
    UrlOpener OpenUrl;

    // --- State ---

    UpdateState State() const { return m_state; }
    const std::optional<UpdateRelease>& Latest() const { return m_latest; }
    const std::optional<QString>& Error() const { return m_error; }
    void SetError(std::optional<QString> error);

    // --- Texts ---

    QString DisplayVersion() const { return m_build.DisplayVersion(); }
    // The channel in effect: the stored one, else the running build's, else Stable; a
    // choice made here counts at once, before its write ends.
    UpdateChannel Channel() const { return static_cast<UpdateChannel>(m_channelIndex); }
    static UpdateChannel EffectiveChannel(const AppSettings& settings, const AppBuild& build);
    QString ChannelName() const;
    QString Summary() const;
    QString ChannelAndArchitecture() const;
    static QStringList ChannelOptions();
    int ChannelIndex() const { return m_channelIndex; }
    // An index that names a channel other than the one in effect stores it, drops the
    // offered release and any error and returns to Idle; any other index changes nothing.
    void SetChannelIndex(int index);
    bool CheckAutomatically() const { return m_checkAutomatically; }
    void SetCheckAutomatically(bool check);
    QString AutomaticCheckDescription() const;
    bool SendCrashReports() const { return m_sendCrashReports; }
    // Stores the decision; turning off what the user was never asked about stores nothing.
    void SetSendCrashReports(bool send);

    bool IsChecking() const { return m_state == UpdateState::Checking; }
    bool IsUpdateAvailable() const { return m_state == UpdateState::Available; }
    bool IsUpToDate() const { return m_state == UpdateState::UpToDate; }
    bool IsFailed() const { return m_state == UpdateState::Failed; }
    QString StatusText() const;
    // "Not checked yet", or "Last checked " and when, in the local time zone.
    QString LastCheckedText() const;
    QString AvailableTitle() const;
    QString AvailableDetail() const;
    QString UpToDateDetail() const;
    QString BadgeText() const;
    QStringList Notes() const;
    bool HasNotes() const { return !Notes().isEmpty(); }
    QString BannerText() const;
    InfoBarSeverity BannerSeverity() const;
    bool IsBannerShown() const { return m_state != UpdateState::Idle && !m_bannerDismissed; }
    const std::vector<ComponentRow>& Components() const { return m_components; }
    QVariantList ComponentsValue() const;

    // --- Commands and operations ---

    Command* CheckCommand();
    Command* DownloadCommand();
    Command* OpenReleaseNotesCommand();
    // Opens the address given as the parameter (the product site's fixed pages).
    Command* OpenLinkCommand();
    Command* SkipCommand();
    Command* RemindLaterCommand();
    Command* DismissBannerCommand();

    // (Re)starts the hourly timer, first tick after 10 s; a development build gets none.
    // Ticks are posted to `context`, or run where the timer fires without one.
    void StartAutomaticChecks(IUiContext* context = nullptr);
    // Checks in the background when automatic checks are on, none runs, and the last check
    // is a day old or there was none.
    QCoro::Task<> CheckIfDueAsync();
    // A manual check shows its progress and failure; an automatic one shows only a newer
    // release that was not skipped, and fails silently.
    QCoro::Task<> RunCheckAsync(bool manual);
    QCoro::Task<> CheckAsync() { return RunCheckAsync(true); }
    QCoro::Task<> DownloadAsync();
    QCoro::Task<> OpenReleaseNotesAsync();
    // Hands `address` to OpenUrl when it is an absolute https address, else `fallback`.
    QCoro::Task<> OpenAsync(QUrl address, QUrl fallback);
    void Skip();
    void RemindLater() { SetState(UpdateState::Idle); }
    void DismissBanner();
    // Stops the timer.
    void Dispose();

    // An absolute https address with a host: the only kind handed to the browser.
    static bool IsHttpsAddress(const QUrl& address);
    // 24 hours between automatic checks.
    static constexpr TimePoint::Ticks CheckInterval = TimePoint::Ticks(864'000'000'000LL);
    static constexpr std::chrono::seconds FirstTick{10};
    static constexpr std::chrono::hours TickPeriod{1};

private:
    void SetState(UpdateState state);
    void SetLatest(std::optional<UpdateRelease> latest);
    void Store(SettingsChange change);
    QString RunningVersion() const { return m_build.Version.ToString(); }
    QString LatestVersion() const { return m_latest ? m_latest->Version.ToString() : QString(); }
    QVariant ErrorValue() const;
    void SetErrorValue(const QVariant& error);
    static std::vector<ComponentRow> MakeComponents(const AppBuild& build);

    std::function<AppSettings()> m_settings;
    UpdateSettings m_update;
    std::shared_ptr<IUpdateService> m_service;
    AppBuild m_build;
    std::shared_ptr<velmor::TimeProvider> m_time;
    std::unique_ptr<ITimer> m_timer;
    std::vector<ComponentRow> m_components;

    UpdateState m_state = UpdateState::Idle;
    std::optional<UpdateRelease> m_latest;
    std::optional<QString> m_error;
    bool m_bannerDismissed = false;
    int m_generation = 0;
    int m_channelIndex = 0;
    bool m_checkAutomatically = true;
    bool m_sendCrashReports = false;

    Command* m_checkCommand = nullptr;
    Command* m_downloadCommand = nullptr;
    Command* m_openReleaseNotesCommand = nullptr;
    Command* m_openLinkCommand = nullptr;
    Command* m_skipCommand = nullptr;
    Command* m_remindLaterCommand = nullptr;
    Command* m_dismissBannerCommand = nullptr;
};

} // namespace velmor
