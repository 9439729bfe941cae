/*
 * Holds the update channel and the two update-related switches, runs update checks and words their
 * outcome for a page and a banner. A check, by hand or by timer, goes through RunCheckAsync, which
 * asks the service, stores the check time and then sets the latest release and the state; the
 * texts are derived from these two. A generation counter, raised by each check and each channel
 * change, makes overtaken answers drop out. Settings are read afresh through one function and
 * changed through another, which may be absent.
 */
#include "App/ViewModels/UpdatesViewModel.h"

#include "App/Launch/VelmorLinks.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/IUiContext.h"
#include "App/Ui/RelayCommand.h"
#include "App/Ui/VariantList.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Foundation/Detach.h"
#include "Foundation/TimeProvider.h"
#include "Updates/IUpdateService.h"
#include "Updates/NoUpdateService.h"
#include "Updates/UpdateCheckException.h"

#include <QLocale>
#include <QPointer>
#include <QVersionNumber>

#include <version>

namespace velmor {

namespace {

// Dates and clock times are written with invariant (English) month names.
QString DayText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("d MMMM yyyy"));
}

QString ClockText(const QTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("HH:mm"));
}

QString CppRuntime()
{
#if defined(_GLIBCXX_RELEASE)
    // Fixed when compiled: the major release of the libstdc++ headers used for the build, whereas
    // QtVersion asks the library that is loaded.
    return QStringLiteral("GNU libstdc++ ") + QString::number(_GLIBCXX_RELEASE);
#else
    return QStringLiteral("unknown");
#endif
}

// The Qt library this process runs with, as major.minor.patch.
QString QtVersion()
{
    // Parsing stops at the first part that is not a number, so a suffix after the patch number is
    // ignored. A text with only two numbers, such as "6.5", counts as unknown.
    const QVersionNumber version = QVersionNumber::fromString(QLatin1String(qVersion()));
    if (version.segmentCount() < 3)
        return QStringLiteral("unknown");
    return QStringLiteral("%1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion());
}

std::shared_ptr<IUpdateService> OrNowhere(std::shared_ptr<IUpdateService> service)
{
    // Stands in for a null service, so that RunCheckAsync can call m_service without a test.
    if (service)
        return service;
    return NoUpdateService::Shared();
}

} // namespace

// `settings` must be callable, since the body calls it at once; `update` may be empty.
// m_components is made from the member m_build, so m_build has to be declared before it: members
// are initialised in the order of their declaration.
UpdatesViewModel::UpdatesViewModel(std::function<AppSettings()> settings, UpdateSettings update, std::shared_ptr<IUpdateService> service,
                                   AppBuild build, std::shared_ptr<velmor::TimeProvider> timeProvider, QObject* parent)
    : ObservableObject(parent)
    , m_settings(std::move(settings))
    , m_update(std::move(update))
    , m_service(OrNowhere(std::move(service)))
    , m_build(std::move(build))
    , m_time(std::move(timeProvider))
    , m_components(MakeComponents(m_build))
{
    const AppSettings current = m_settings();
    // The fields are set directly here, because going through the setters would write the settings
    // back.
    m_channelIndex = static_cast<int>(EffectiveChannel(current, m_build));
    m_checkAutomatically = current.CheckForUpdates;
    m_sendCrashReports = current.SendCrashReports.value_or(false);
}

UpdatesViewModel::~UpdatesViewModel() = default;

void UpdatesViewModel::Dispose()
{
    // Only the timer goes. A check already running is not cancelled and ends at its own lifetime
    // and generation tests.
    m_timer.reset();
}

std::vector<ComponentRow> UpdatesViewModel::MakeComponents(const AppBuild& build)
{
    return {
        {QStringLiteral("Velmor"), build.DisplayVersion()},
        {QStringLiteral("C++ runtime"), CppRuntime()},
        {QStringLiteral("Qt"), QtVersion()},
        {QStringLiteral("Runtime"), PlatformIdentity::RuntimeIdentifier()},
        {QStringLiteral("Operating system"), PlatformIdentity::OperatingSystem()},
    };
}

QVariantList UpdatesViewModel::ComponentsValue() const
{
    return ToVariantList(m_components);
}

// --- State ---

void UpdatesViewModel::SetState(UpdateState state)
{
    // The names listed are properties that depend on the state; a new one has to be added here or
    // its bindings go stale. Setting the same state again notifies nobody.
    if (!SetField(m_state, state, "State",
                  {"IsChecking", "IsUpdateAvailable", "IsUpToDate", "IsFailed", "StatusText", "BannerText", "BannerSeverity",
                   "IsBannerShown", "LastCheckedText"}))
        return;
    // CheckCommand may run only outside Checking, so it has to be asked again after each change of
    // state. It is null until first requested.
    if (m_checkCommand)
        m_checkCommand->RaiseCanExecuteChanged();
}

void UpdatesViewModel::SetLatest(std::optional<UpdateRelease> latest)
{
    SetField(m_latest, std::move(latest), "Latest",
             {"AvailableTitle", "AvailableDetail", "UpToDateDetail", "Notes", "HasNotes", "StatusText", "BannerText", "BadgeText"});
}

void UpdatesViewModel::SetError(std::optional<QString> error)
{
    SetField(m_error, std::move(error), "Error", {"BannerText"});
}

QVariant UpdatesViewModel::ErrorValue() const
{
    return m_error ? QVariant(*m_error) : QVariant();
}

void UpdatesViewModel::SetErrorValue(const QVariant& error)
{
    SetError(error.isNull() ? std::nullopt : std::optional<QString>(error.toString()));
}

// --- Settings ---

void UpdatesViewModel::Store(SettingsChange change)
{
    // Nobody waits for the write, so callers go on before it is done. Without an update function
    // the choice lasts only as long as this object.
    if (m_update)
        Detach(m_update(std::move(change)));
}

UpdateChannel UpdatesViewModel::EffectiveChannel(const AppSettings& settings, const AppBuild& build)
{
    // The user's choice wins, then the channel the build's own version names, then Stable.
    return settings.UpdateChannel.value_or(build.Version.Channel().value_or(UpdateChannel::Stable));
}

QStringList UpdatesViewModel::ChannelOptions()
{
    // The order has to match the values of UpdateChannel, because ChannelName uses the enum value
    // as an index into this list.
    return {QStringLiteral("Stable"), QStringLiteral("Beta")};
}

void UpdatesViewModel::SetChannelIndex(int index)
{
    // Other indexes, such as the -1 a combo box reports without a selection, are ignored;
    // ChannelName would read outside its list with them.
    if (index != static_cast<int>(UpdateChannel::Stable) && index != static_cast<int>(UpdateChannel::Beta))
        return;
    if (!SetField(m_channelIndex, index, "ChannelIndex"))
        return;
    const UpdateChannel channel = Channel();
    // The change edits the settings it is handed rather than a copy taken here, so other fields
    // stored in the meantime are kept. It captures by value because it may run after this method
    // has returned.
    Store([channel](AppSettings settings) {
        settings.UpdateChannel = channel;
        return settings;
    });
    // A check still running asked about the other channel: its answer is dropped.
    ++m_generation;
    SetLatest(std::nullopt);
    SetError(std::nullopt);
    // The dropped check returns without touching the state, so Checking has to be ended here;
    // otherwise CheckCommand would stay disabled.
    SetState(UpdateState::Idle);
    for (const char* name : {"ChannelName", "Summary", "ChannelAndArchitecture", "UpToDateDetail"})
        RaisePropertyChanged(name);
}

void UpdatesViewModel::SetCheckAutomatically(bool check)
{
    if (!SetField(m_checkAutomatically, check, "CheckAutomatically"))
        return;
    // Nothing is written when the stored value already agrees, as when the switch merely follows
    // the settings.
    if (m_settings().CheckForUpdates == check)
        return;
    Store([check](AppSettings settings) {
        settings.CheckForUpdates = check;
        return settings;
    });
}

void UpdatesViewModel::SetSendCrashReports(bool send)
{
    if (!SetField(m_sendCrashReports, send, "SendCrashReports"))
        return;
    // Off is the answer already assumed while the user was never asked.
    if (m_settings().SendCrashReports.value_or(false) == send)
        return;
    Store([send](AppSettings settings) {
        settings.SendCrashReports = send;
        return settings;
    });
}

// --- Texts ---

QString UpdatesViewModel::ChannelName() const
{
    return ChannelOptions().at(m_channelIndex);
}

QString UpdatesViewModel::Summary() const
{
    // One arg() call with three values fills the places in a single pass, so a "%" followed by a
    // digit inside a version is not taken for a place.
    return QStringLiteral("Version %1 · %2 · %3 channel").arg(DisplayVersion(), AppBuild::Architecture(), ChannelName());
}

QString UpdatesViewModel::ChannelAndArchitecture() const
{
    return ChannelName() + QStringLiteral(" channel · ") + AppBuild::Architecture();
}

QString UpdatesViewModel::AutomaticCheckDescription() const
{
    return m_build.IsDevelopment() ? QStringLiteral("Off for development builds: check by hand")
                                   : QStringLiteral("Once a day while Velmor is open");
}

QString UpdatesViewModel::StatusText() const
{
    switch (m_state) {
    case UpdateState::Checking:
        return QStringLiteral("Checking for updates…");
    case UpdateState::Available:
        return AvailableTitle();
    case UpdateState::UpToDate:
        return QStringLiteral("Velmor is up to date");
    case UpdateState::Failed:
        return QStringLiteral("Couldn't check for updates");
    case UpdateState::Idle:
        break;
    }
    // Reached when idle: with no check result to tell, the line falls back to the time of the last
    // check.
    return LastCheckedText();
}

QString UpdatesViewModel::LastCheckedText() const
{
    const std::optional<TimePoint> last = m_settings().LastUpdateCheck;
    if (!last)
        return QStringLiteral("Not checked yet");
    // Both times become local before their dates are compared, so the day changes at the user's
    // midnight and not at UTC's. A check at 23:30 read at 00:10 says "yesterday at 23:30", though
    // only 40 minutes have passed.
    const QDateTime when = last->ToDateTime().toLocalTime();
    const QDate today = m_time->GetUtcNow().ToDateTime().toLocalTime().date();
    QString day;
    if (when.date() == today)
        day = QStringLiteral("today at ");
    else if (when.date() == today.addDays(-1))
        day = QStringLiteral("yesterday at ");
    else
        day = DayText(when.date()) + QStringLiteral(" at ");
    return QStringLiteral("Last checked ") + day + ClockText(when.time());
}

QString UpdatesViewModel::AvailableTitle() const
{
    return QStringLiteral("Velmor ") + LatestVersion() + QStringLiteral(" is available");
}

QString UpdatesViewModel::AvailableDetail() const
{
    QString detail = QStringLiteral("You have ") + RunningVersion();
    // The day as the release's own offset has it.
    if (m_latest && m_latest->ReleasedAt)
        detail += QStringLiteral(" · released ") + DayText(m_latest->ReleasedAt->ToDateTime().date());
    return detail;
}

QString UpdatesViewModel::UpToDateDetail() const
{
    return RunningVersion() + QStringLiteral(" is the newest version on the ") + ChannelName() + QStringLiteral(" channel.");
}

QString UpdatesViewModel::BadgeText() const
{
    return LatestVersion() + QStringLiteral(" available");
}

QStringList UpdatesViewModel::Notes() const
{
    return m_latest && m_latest->Notes ? *m_latest->Notes : QStringList();
}

QString UpdatesViewModel::BannerText() const
{
    switch (m_state) {
    case UpdateState::Checking:
        return QStringLiteral("Checking for a newer Velmor…");
    case UpdateState::Available:
        return AvailableTitle() + QLatin1Char('.');
    case UpdateState::UpToDate:
        return QStringLiteral("Velmor ") + RunningVersion() + QStringLiteral(" is up to date.");
    case UpdateState::Failed:
        return QStringLiteral("Couldn't check for updates. ") + m_error.value_or(QString());
    case UpdateState::Idle:
        break;
    }
    return QString();
}

InfoBarSeverity UpdatesViewModel::BannerSeverity() const
{
    if (m_state == UpdateState::UpToDate)
        return InfoBarSeverity::Success;
    if (m_state == UpdateState::Failed)
        return InfoBarSeverity::Error;
    return InfoBarSeverity::Informational;
}

// --- Checks ---

void UpdatesViewModel::StartAutomaticChecks(IUiContext* context)
{
    // The old timer goes first, so a second call replaces it instead of adding another.
    m_timer.reset();
    // Development builds look for updates only when asked.
    if (m_build.IsDevelopment())
        return;
    // The timer callback or a posted tick can run after this object is gone. The pointer is
    // therefore tested inside the tick, at the moment it runs, and not when it is posted.
    const QPointer<UpdatesViewModel> self(this);
    m_timer = m_time->CreateTimer(
        [self, context] {
            auto tick = [self] {
                if (self)
                    Detach(self->CheckIfDueAsync());
            };
            // Posting moves the check to the context's thread; without a context it runs on
            // whichever thread the timer calls from. The context is held as a plain pointer and
            // has to outlive the timer.
            if (context)
                context->Post(tick);
            else
                tick();
        },
        FirstTick, TickPeriod);
}

QCoro::Task<> UpdatesViewModel::CheckIfDueAsync()
{
    if (!m_checkAutomatically || m_state == UpdateState::Checking)
        co_return;
    // Whether a check is due depends on the stored time and not on counted ticks, so restarting
    // the application does not bring it forward. A failed check stores no time, so the next tick
    // tries again.
    const std::optional<TimePoint> last = m_settings().LastUpdateCheck;
    if (last && m_time->GetUtcNow() - *last < CheckInterval)
        co_return;
    QCoro::Task<> checking = RunCheckAsync(false);
    co_await std::move(checking);
}

QCoro::Task<> UpdatesViewModel::RunCheckAsync(bool manual)
{
    // The token and the number are taken before the first suspension. After each await `alive` has
    // to be tested first, because reading m_generation needs a living object.
    const LifetimeToken alive = Lifetime();
    const int generation = ++m_generation;
    const UpdateChannel channel = Channel();
    // An automatic check shows nothing until it has a result.
    if (manual) {
        // A check by hand brings back a banner dismissed earlier, so its progress and result can
        // be seen.
        m_bannerDismissed = false;
        SetError(std::nullopt);
        SetState(UpdateState::Checking);
    }
    // A local reference keeps the service alive while the request runs, even if this object is
    // destroyed meanwhile.
    const std::shared_ptr<IUpdateService> service = m_service;
    std::optional<UpdateRelease> release;
    try {
        QCoro::Task<UpdateRelease> asking = service->GetLatestAsync(channel, {});
        release = co_await std::move(asking);
    } catch (const UpdateCheckException& failure) {
        // An automatic check fails silently and keeps the last check time.
        if (alive && manual && generation == m_generation) {
            SetError(failure.Message());
            SetState(UpdateState::Failed);
        }
        co_return;
    }
    if (!alive || generation != m_generation)
        co_return;

    const TimePoint now = m_time->GetUtcNow();
    if (m_update) {
        QCoro::Task<> storing = m_update([now](AppSettings settings) {
            settings.LastUpdateCheck = now;
            return settings;
        });
        // The write is awaited before the result is shown, because LastCheckedText reads the time
        // back from the settings. This is a second suspension, so the object and the generation
        // are tested once more.
        co_await std::move(storing);
        if (!alive || generation != m_generation)
            co_return;
    }
    SetLatest(release);
    // Only automatic checks respect a skipped version; a check by hand offers it again.
    const bool skipped = !manual && m_settings().SkippedVersion == release->Version.ToString();
    // A result below 1 means the release is the same as the running version or older. Running
    // 1.4.0, a release 1.4.0 compares as 0 and is no offer, while 1.5.0 is one.
    if (release->Version.CompareTo(m_build.Version) < 1 || skipped) {
        SetState(manual ? UpdateState::UpToDate : UpdateState::Idle);
    } else {
        // A banner dismissed over this offer stays hidden when the offer stands.
        if (m_state != UpdateState::Available)
            m_bannerDismissed = false;
        SetState(UpdateState::Available);
    }
    // Raised on its own because the stored time is new even when the state is not, as from Idle to
    // Idle, where SetState announces nothing.
    RaisePropertyChanged("LastCheckedText");
}

// --- Offer ---

void UpdatesViewModel::Skip()
{
    // The text stored here is what RunCheckAsync compares with later releases, so a newer version
    // is offered again. The release itself stays in m_latest.
    if (m_latest) {
        const QString version = m_latest->Version.ToString();
        Store([version](AppSettings settings) {
            settings.SkippedVersion = version;
            return settings;
        });
    }
    SetState(UpdateState::Idle);
}

void UpdatesViewModel::DismissBanner()
{
    // The state stays as it is, so an available update can still be read from the other texts.
    m_bannerDismissed = true;
    RaisePropertyChanged("IsBannerShown");
}

bool UpdatesViewModel::IsHttpsAddress(const QUrl& address)
{
    return address.isValid() && !address.isRelative() && address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !address.host().isEmpty();
}

QCoro::Task<> UpdatesViewModel::OpenAsync(QUrl address, QUrl fallback)
{
    // Addresses come from the update server: nothing but a web page goes to the browser.
    const QUrl target = IsHttpsAddress(address) ? address : fallback;
    // The opener is copied into the coroutine, so that it and what it captured live until the
    // opening has finished.
    const UrlOpener open = OpenUrl;
    // The fallback has to pass the same test as the address; if neither does, or no opener is set,
    // nothing opens.
    if (!open || !IsHttpsAddress(target))
        co_return;
    QCoro::Task<bool> opening = open(target);
    co_await std::move(opening);
}

QCoro::Task<> UpdatesViewModel::DownloadAsync()
{
    // Without a release or a link in it the address is an empty QUrl, which fails the https test
    // and so leads to the fallback page.
    const QUrl address = m_latest && m_latest->DownloadUrl ? *m_latest->DownloadUrl : QUrl();
    QCoro::Task<> opening = OpenAsync(address, VelmorLinks::Download());
    co_await std::move(opening);
}

QCoro::Task<> UpdatesViewModel::OpenReleaseNotesAsync()
{
    const QUrl address = m_latest && m_latest->ReleaseNotesUrl ? *m_latest->ReleaseNotesUrl : QUrl();
    QCoro::Task<> opening = OpenAsync(address, VelmorLinks::ReleaseNotes());
    co_await std::move(opening);
}

// --- Commands ---

Command* UpdatesViewModel::CheckCommand()
{
    return CommandOnce(m_checkCommand, [this] {
        // The stop token is not passed on, so cancelling the command does not end the request; a
        // later check or a channel change only drops its answer.
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return CheckAsync(); },
                                     [this](const QVariant&) { return m_state != UpdateState::Checking; });
    });
}

Command* UpdatesViewModel::DownloadCommand()
{
    return CommandOnce(m_downloadCommand,
                       [this] { return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return DownloadAsync(); }); });
}

Command* UpdatesViewModel::OpenReleaseNotesCommand()
{
    return CommandOnce(m_openReleaseNotesCommand, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return OpenReleaseNotesAsync(); });
    });
}

Command* UpdatesViewModel::OpenLinkCommand()
{
    return CommandOnce(m_openLinkCommand, [this] {
        // The address arrives as the command's parameter. A missing one becomes an empty URL, so
        // the site's page opens instead.
        return new AsyncRelayCommand(
            [this](const QVariant& address, std::stop_token) { return OpenAsync(QUrl(address.toString()), VelmorLinks::Site()); });
    });
}

Command* UpdatesViewModel::SkipCommand()
{
    return CommandOnce(m_skipCommand, [this] { return new RelayCommand([this](const QVariant&) { Skip(); }); });
}

Command* UpdatesViewModel::RemindLaterCommand()
{
    return CommandOnce(m_remindLaterCommand, [this] { return new RelayCommand([this](const QVariant&) { RemindLater(); }); });
}

Command* UpdatesViewModel::DismissBannerCommand()
{
    return CommandOnce(m_dismissBannerCommand, [this] { return new RelayCommand([this](const QVariant&) { DismissBanner(); }); });
}

} // namespace velmor
