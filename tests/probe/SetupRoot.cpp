// The setup wizard as a script root: `vm --setup [--exe PATH] [--accounts FILE]`. The
// container is the one `velmor` builds (its data folder, HOME and PATH from the
// environment); FILE's fake account directories stand in for the real ones, and without
// it the wizard has none. The wizard is made over the window's own services, as the window
// would (not loaded), writing its changes through the window's settings store, and starts
// reading git's merge-tool state as the setup window does. Words: discoveries.
#include "ProbeContainer.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Diagnostics/MakerServer.h"
#include "fakes/FakeAccountDirectory.h"
#include "Foundation/Await.h"
#include "Foundation/Detach.h"
#include "Review/EnterpriseHosts.h"

#include <QDir>

namespace velmor::probe {
namespace {

// Keeps the container, the window and the directories the wizard searches with.
class SetupRoot final : public QObject
{
public:
    SetupRoot(std::unique_ptr<ServiceProvider> services, QObject* parent)
        : QObject(parent)
        , Services(std::move(services))
        , Window(Services->Get<MainWindowViewModel>())
    {
    }
    ~SetupRoot() override
    {
        delete Wizard;
        Await(Window->DisposeAsync());
    }

    std::unique_ptr<ServiceProvider> Services;
    std::shared_ptr<MainWindowViewModel> Window;
    std::vector<std::shared_ptr<test::FakeAccountDirectory>> Directories;
    QStringList Discoveries; // "discover PROVIDER suppressed|prompts", in the order they ran
    SetupViewModel* Wizard = nullptr;
};

QCoro::Task<> StoreChange(std::shared_ptr<ISettingsStore> store, std::shared_ptr<EnterpriseHosts> hosts, SettingsChange change)
{
    QCoro::Task<AppSettings> updating = store->Update(std::move(change));
    const AppSettings stored = co_await updating;
    // The hosting services recognise an enterprise host once it is in the set.
    if (hosts)
        hosts->Set(stored.GitHubEnterpriseHosts);
}

SetupServices ServicesOf(const SetupRoot& root, const std::optional<QString>& exe)
{
    const MainWindowViewModel& window = *root.Window;
    SetupServices services;
    services.Settings = [store = window.SettingsStore()] { return store->File().Read().value_or(AppSettings::Default()); };
    services.Apply = [store = window.SettingsStore(), hosts = window.Hosts()](SettingsChange change) {
        return StoreChange(store, hosts, std::move(change));
    };
    services.Locator = window.Locator();
    services.Directories.assign(root.Directories.begin(), root.Directories.end());
    services.GitTools = std::make_shared<GitToolRegistration>(window.GitConfig(), exe);
    services.CommandOnPath = CommandOnPath::ForThisComputer(exe);
    services.HomeDirectory = QDir::homePath();
    services.PathVariable = qEnvironmentVariableIsSet("PATH") ? std::optional<QString>(qEnvironmentVariable("PATH")) : std::nullopt;
    services.Velmor = exe.value_or(QStringLiteral("velmor"));
    services.Version = window.Build().Version.ToString();
    services.TimeProvider = std::shared_ptr<TimeProvider>(std::shared_ptr<void>(), &window.TimeProvider());
    services.UpdateServer = MakerServer::DefaultUrl();
    return services;
}

const ScriptRootRegistration setup(
    ScriptRootKind::ViewModel, "--setup", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        const std::optional<QString> exe = args.Option(QStringLiteral("--exe"));
        const std::optional<QString> accounts = args.Option(QStringLiteral("--accounts"));
        const LaunchOptions options = ParseVelmorLine({}, QStringLiteral("vm --setup"));
        auto* root = new SetupRoot(BuildProbeServices(options, time, std::nullopt), owner);
        if (accounts)
            root->Directories = test::FakeAccountDirectory::FromJsonFile(*accounts, time);
        for (const std::shared_ptr<test::FakeAccountDirectory>& directory : root->Directories) {
            directory->Discovered = [root](const QString& providerId, SignInPrompts prompts) {
                root->Discoveries.append(QStringLiteral("discover %1 %2").arg(
                    providerId, prompts.Suppressed() ? QStringLiteral("suppressed") : QStringLiteral("prompts")));
            };
        }
        root->Wizard = new SetupViewModel(ServicesOf(*root, exe));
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
