// The settings screen as a script root: `vm --settings [--look windows|mac|kde] [--exe PATH]
// [--fake-provider FILE] [--sign-out-fails MESSAGE]`, and `ui --settings` with the same
// options (the look then comes from `ui --look`). The container is the one `velmor` builds
// (its data folder and HOME from the environment, FILE's service first among the
// providers); a window (not loaded) of that look, registering PATH as git's merge tool
// (none without --exe), opens its settings as the settings command does, and paths start
// at the screen. The account session prints "sign-out HOST ORGANIZATION" and fails with
// MESSAGE when asked; the screen's close, about and setup requests print their names.
// `ui` adds the word settings-window: the settings window of the screen as the main window
// shows it in that look (the script's window standing for the main window), printed as
// `window "TITLE" WxH min WxH modality=none|window|application`, or "window none" where the
// look shows none.
#include "ProbeArgs.h"
#include "ProbeContainer.h"
#include "ProbeLooks.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/Agents/SuggestionEndpoint.h"
#include "App/Launch/AppBuild.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "Diagnostics/ICrashReports.h"
#include "fakes/FakeAccountSession.h"
#include "Foundation/Await.h"
#include "Git/IGitConfig.h"
#include "Git/IRepositoryFactory.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Updates/IUpdateService.h"
#include "Views/ChildWindows.h"
#include "Views/SettingsView.h"
#include "Views/SettingsWindow.h"

#include "App/Controls/Binding/Bindings.h"

namespace velmor::probe {
namespace {

// Keeps the container, the session and the window whose settings the script drives.
class SettingsRoot final : public QObject
{
public:
    SettingsRoot(std::unique_ptr<ServiceProvider> services, std::shared_ptr<test::FakeAccountSession> session, QObject* parent)
        : QObject(parent)
        , Services(std::move(services))
        , Session(std::move(session))
    {
        ServiceProvider& provider = *Services;
        const std::shared_ptr<AppBuild> build = provider.TryGet<AppBuild>();
        Window = std::make_shared<MainWindowViewModel>(
            *provider.Get<LaunchOptions>(), provider.Get<IRepositoryFactory>(), provider.Get<ISettingsStore>(),
            provider.TryGet<PullRequestLocator>(), provider.TryGet<IReviewStateStore>(), provider.TryGet<TimeProvider>(),
            provider.TryGet<IGitConfig>(), Session, provider.TryGet<SuggestionEndpoint>(), provider.TryGet<IUpdateService>(),
            build ? std::optional<AppBuild>(*build) : std::nullopt, provider.TryGet<ICrashReports>(), provider.TryGet<EnterpriseHosts>(),
            std::vector<std::shared_ptr<IAccountDirectory>>{});
    }
    ~SettingsRoot() override { Await(Window->DisposeAsync()); }

    std::unique_ptr<ServiceProvider> Services;
    std::shared_ptr<test::FakeAccountSession> Session;
    std::shared_ptr<MainWindowViewModel> Window;
};

SettingsViewModel* OpenSettings(ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session, PlatformStyle look,
                                const QString& rootName)
{
    const std::optional<QString> exe = args.Option(QStringLiteral("--exe"));
    const std::optional<QString> fakeProvider = args.Option(QStringLiteral("--fake-provider"));
    const std::optional<QString> signOutFails = args.Option(QStringLiteral("--sign-out-fails"));
    const LaunchOptions options = ParseVelmorLine({}, rootName);
    auto accountSession = std::make_shared<test::FakeAccountSession>();
    accountSession->FailWith = signOutFails;
    accountSession->Recorded = [](const QString& line) { PrintLine(line); };
    auto* root = new SettingsRoot(BuildProbeServices(options, time, std::nullopt, fakeProvider), accountSession, owner);
    MainWindowViewModel& window = *root->Window;
    window.SetPlatformStyle(look);
    window.SetExecutable(exe);
    QObject::connect(&window, &MainWindowViewModel::AboutRequested, [] { PrintLine(QStringLiteral("AboutRequested")); });
    QObject::connect(&window, &MainWindowViewModel::SetupRequested, [] { PrintLine(QStringLiteral("SetupRequested")); });
    window.OpenSettingsCommand()->Execute();
    SettingsViewModel* screen = window.SettingsScreen();
    QObject::connect(screen, &SettingsViewModel::CloseRequested, [] { PrintLine(QStringLiteral("CloseRequested")); });
    session.Settle();
    return screen;
}

const ScriptRootRegistration settings(
    ScriptRootKind::ViewModel, "--settings", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        const std::optional<QString> look = args.Option(QStringLiteral("--look"));
        SettingsViewModel* screen =
            OpenSettings(args, time, owner, session, look ? ParseLook(*look) : PlatformStyle::Windows, QStringLiteral("vm --settings"));
        return ScriptRoot{screen, nullptr};
    });

const ScriptRootRegistration settingsView(
    ScriptRootKind::View, "--settings", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        SettingsViewModel* screen = OpenSettings(args, time, owner, session, ScriptTheme::AskedLook().value_or(PlatformStyle::Windows),
                                                 QStringLiteral("ui --settings"));
        const PlatformStyle look = screen->IsKdeStyle() ? PlatformStyle::Kde : screen->IsMacStyle() ? PlatformStyle::Mac : PlatformStyle::Windows;
        ScriptTheme::Require(); // the screen's styles and icons come from the look's resources
        auto* view = new SettingsView();
        view->setObjectName(QStringLiteral("SettingsView"));
        SetDataContext(view, screen);
        session.AddWord(QStringLiteral("settings-window"), [view, screen, look](ScriptSession& s, const QString&) {
            auto* children = new ChildWindows(view->window());
            children->SetFactory(ChildWindowFactory::Standard());
            children->ShowSettings(screen, look);
            s.Settle();
            const QDialog* window = children->Settings();
            if (!window) {
                PrintLine(QStringLiteral("window none"));
                return;
            }
            static const char* const modalities[] = {"none", "window", "application"};
            PrintLine(QStringLiteral("window \"%1\" %2x%3 min %4x%5 modality=%6")
                          .arg(window->windowTitle())
                          .arg(window->width())
                          .arg(window->height())
                          .arg(window->minimumWidth())
                          .arg(window->minimumHeight())
                          .arg(QLatin1String(modalities[window->windowModality()])));
        });
        return ScriptRoot{screen, view, false, {}, QSize(1200, 800)};
    });

} // namespace
} // namespace velmor::probe
