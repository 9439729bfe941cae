// The setup wizard as a script root: `vm --setup [--exe PATH] [--accounts FILE]`. The
// container is the one `velmor` builds (its data folder, HOME and PATH from the
// environment); FILE's fake account directories stand in for the real ones, and without
// it the wizard has none. The window (not loaded) makes the wizard as the desktop does,
// registering PATH (the probe itself by default); the wizard writes through the window's
// settings changes and starts reading git's merge-tool state as the setup window does.
// `ui --setup` takes the same options and shows the real setup window over the wizard,
// at its own size, with a launcher that opens nothing and prints "opened URL" for each
// address it is asked to open; when the window finishes it prints "result true|false" and
// the script ends. Words: discoveries.
#include "ProbeContainer.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ProbeTheme.h"

#include "App/Agents/SuggestionEndpoint.h"
#include "App/Launch/AppBuild.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "fakes/FakeAccountDirectory.h"
#include "Foundation/Await.h"
#include "Foundation/Detach.h"
#include "Diagnostics/ICrashReports.h"
#include "Git/IGitConfig.h"
#include "Git/IRepositoryFactory.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Review/IAccountSession.h"
#include "Updates/IUpdateService.h"
#include "App/Controls/Binding/Bindings.h"
#include "Views/SetupWindow.h"

#include <QDialog>
#include <QUrl>

namespace velmor::probe {
namespace {

// The window as the container makes it, but with these account directories instead of
// the real ones.
std::shared_ptr<MainWindowViewModel> WindowWith(ServiceProvider& provider, std::vector<std::shared_ptr<IAccountDirectory>> directories)
{
    const std::shared_ptr<AppBuild> build = provider.TryGet<AppBuild>();
    return std::make_shared<MainWindowViewModel>(
        *provider.Get<LaunchOptions>(), provider.Get<IRepositoryFactory>(), provider.Get<ISettingsStore>(), provider.TryGet<PullRequestLocator>(),
        provider.TryGet<IReviewStateStore>(), provider.TryGet<TimeProvider>(), provider.TryGet<IGitConfig>(), provider.TryGet<IAccountSession>(),
        provider.TryGet<SuggestionEndpoint>(), provider.TryGet<IUpdateService>(), build ? std::optional<AppBuild>(*build) : std::nullopt,
        provider.TryGet<ICrashReports>(), provider.TryGet<EnterpriseHosts>(), std::move(directories));
}

// Keeps the container, the window and the directories the wizard searches with.
class SetupRoot final : public QObject
{
public:
    SetupRoot(std::unique_ptr<ServiceProvider> services, std::vector<std::shared_ptr<test::FakeAccountDirectory>> directories, QObject* parent)
        : QObject(parent)
        , Services(std::move(services))
        , Directories(std::move(directories))
        , Window(WindowWith(*Services, std::vector<std::shared_ptr<IAccountDirectory>>(Directories.begin(), Directories.end())))
    {
    }
    ~SetupRoot() override
    {
        delete Wizard;
        Await(Window->DisposeAsync());
    }

    std::unique_ptr<ServiceProvider> Services;
    std::vector<std::shared_ptr<test::FakeAccountDirectory>> Directories;
    std::shared_ptr<MainWindowViewModel> Window;
    QStringList Discoveries; // "discover PROVIDER suppressed|prompts", in the order they ran
    SetupViewModel* Wizard = nullptr;
};

// The root of both scripts, with the wizard made as the desktop makes it (not loading).
SetupRoot* MakeSetupRoot(ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session, const QString& rootName)
{
    const std::optional<QString> exe = args.Option(QStringLiteral("--exe"));
    const std::optional<QString> accounts = args.Option(QStringLiteral("--accounts"));
    const LaunchOptions options = ParseVelmorLine({}, rootName);
    auto* root = new SetupRoot(BuildProbeServices(options, time, std::nullopt),
                               accounts ? test::FakeAccountDirectory::FromJsonFile(*accounts, time)
                                        : std::vector<std::shared_ptr<test::FakeAccountDirectory>>{},
                               owner);
    for (const std::shared_ptr<test::FakeAccountDirectory>& directory : root->Directories) {
        directory->Discovered = [root](const QString& providerId, SignInPrompts prompts) {
            root->Discoveries.append(QStringLiteral("discover %1 %2").arg(
                providerId, prompts.Suppressed() ? QStringLiteral("suppressed") : QStringLiteral("prompts")));
        };
    }
    root->Wizard = root->Window->CreateSetup(nullptr, exe ? exe : MainWindowViewModel::ExecutablePath());
    SetupViewModel* wizard = root->Wizard;
    QObject::connect(wizard, &SetupViewModel::Finished, [wizard] {
        PrintLine(QStringLiteral("Finished OpensInbox=%1").arg(wizard->OpensInbox() ? QStringLiteral("true") : QStringLiteral("false")));
    });
    session.AddWord(QStringLiteral("discoveries"), [root](ScriptSession&, const QString&) {
        for (const QString& line : std::exchange(root->Discoveries, {}))
            PrintLine(line);
    });
    return root;
}

const ScriptRootRegistration setup(
    ScriptRootKind::ViewModel, "--setup", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        SetupViewModel* wizard = MakeSetupRoot(args, time, owner, session, QStringLiteral("vm --setup"))->Wizard;
        Detach(wizard->LoadAsync());
        session.Settle();
        return ScriptRoot{wizard, nullptr};
    });

const ScriptRootRegistration setupWindow(
    ScriptRootKind::View, "--setup", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        SetupViewModel* wizard = MakeSetupRoot(args, time, owner, session, QStringLiteral("ui --setup"))->Wizard;
        ScriptTheme::Require();
        // The window starts the wizard's loading when it gets it.
        auto* window = new SetupWindow();
        window->SetLauncher(UrlLauncher([](const QUrl& address) {
            PrintLine(QStringLiteral("opened ") + address.toString());
            return true;
        }));
        SetDataContext(window, wizard);
        QObject::connect(window, &QDialog::finished, [&session](int result) {
            PrintLine(QStringLiteral("result %1").arg(result == QDialog::Accepted ? QStringLiteral("true") : QStringLiteral("false")));
            session.Finish(0);
        });
        ScriptRoot root{wizard, window, true, [] { return 0; }};
        root.DefaultSize = SetupWindow::DefaultSize;
        return root;
    });

} // namespace
} // namespace velmor::probe
