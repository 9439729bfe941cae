// The setup wizard as a script root: `vm --setup [--exe PATH] [--accounts FILE]`. The
// container is the one `velmor` builds (its data folder, HOME and PATH from the
// environment); FILE's fake account directories stand in for the real ones, and without
// it the wizard has none. The window (not loaded) makes the wizard as the desktop does,
// registering PATH (the probe itself by default); the wizard writes through the window's
// settings changes and starts reading git's merge-tool state as the setup window does.
// Words: discoveries.
#include "ProbeContainer.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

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

const ScriptRootRegistration setup(
    ScriptRootKind::ViewModel, "--setup", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        const std::optional<QString> exe = args.Option(QStringLiteral("--exe"));
        const std::optional<QString> accounts = args.Option(QStringLiteral("--accounts"));
        const LaunchOptions options = ParseVelmorLine({}, QStringLiteral("vm --setup"));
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
        Detach(wizard->LoadAsync());
        session.Settle();
        return ScriptRoot{wizard, nullptr};
    });

} // namespace
} // namespace velmor::probe
