// The updates model as a script root: `vm --updates [--version V] [--server URL]`. A main
// window's model over the container `velmor` builds (its data folder from the environment)
// makes it, for the build V ("1.4.0+abc1234" by default) and, with --server, the update
// client of the configured address reaching that loopback server instead (no update
// service without it); automatic checks are started and opening an address prints
// "open URL". Paths start at the model.
// `ui --about [same options]`: the About window over such a model, laid out for the look of
// `ui --look`, as the script's window; the word `window` prints
// `window "TITLE" WxH fixed|resizable`.
#include "ProbeArgs.h"
#include "ProbeContainer.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "common/SettledUpdateService.h"

#include "App/Launch/AppBuild.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Diagnostics/MakerServer.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Foundation/Await.h"
#include "Foundation/TimeProvider.h"
#include "Git/IRepositoryFactory.h"
#include "Http/HttpClientFactory.h"
#include "Updates/UpdateServerClient.h"
#include "Views/AboutWindow.h"

#include "App/Controls/Binding/Bindings.h"

namespace velmor::probe {
namespace {

// Keeps the container, the update client and the window whose updates model the script
// drives.
class UpdatesRoot final : public QObject
{
public:
    UpdatesRoot(ProbeArgs& args, TimeProvider* time, QObject* parent)
        : QObject(parent)
    {
        const QString version = args.Option(QStringLiteral("--version")).value_or(QStringLiteral("1.4.0+abc1234"));
        std::shared_ptr<IUpdateService> service;
        // The configured server's origin goes to the loopback server instead.
        if (const std::optional<QString> server = args.Option(QStringLiteral("--server"))) {
            const QUrl configured = MakerServer::DefaultUrl();
            HostRedirect redirect;
            redirect.Add(configured, static_cast<quint16>(QUrl(*server).port()));
            Factory = std::make_unique<HttpClientFactory>(TimeProvider::System(), std::move(redirect));
            MakerServer::RegisterClient(*Factory, QStringLiteral("downloads-server"), configured, version);
            service = std::make_shared<test::SettledUpdateService>(std::make_shared<UpdateServerClient>(
                Factory->CreateClient(QStringLiteral("downloads-server")), PlatformIdentity::RuntimeIdentifier()));
        }
        Services = BuildProbeServices(ParseVelmorLine({}, QStringLiteral("vm --updates")), time, std::nullopt);
        ServiceProvider& provider = *Services;
        Window = std::make_unique<MainWindowViewModel>(*provider.Get<LaunchOptions>(), provider.Get<IRepositoryFactory>(),
                                                       provider.Get<ISettingsStore>(), nullptr, provider.TryGet<IReviewStateStore>(),
                                                       provider.TryGet<TimeProvider>(), nullptr, nullptr, nullptr, service,
                                                       AppBuild::FromInformationalVersion(version));
        UpdatesViewModel* updates = Window->Updates();
        updates->OpenUrl = [](QUrl address) -> QCoro::Task<bool> {
            PrintLine(QStringLiteral("open ") + address.toString());
            co_return true;
        };
        updates->StartAutomaticChecks();
    }
    ~UpdatesRoot() override { Await(Window->DisposeAsync()); }

    std::unique_ptr<HttpClientFactory> Factory;
    std::unique_ptr<ServiceProvider> Services;
    std::unique_ptr<MainWindowViewModel> Window;
};

const ScriptRootRegistration updatesRoot(ScriptRootKind::ViewModel, "--updates", [](ProbeArgs& args, TimeProvider* time, QObject* owner,
                                                                               ScriptSession& session) {
    auto* root = new UpdatesRoot(args, time, owner);
    session.Settle();
    return ScriptRoot{root->Window->Updates(), nullptr};
});

const ScriptRootRegistration aboutRoot(ScriptRootKind::View, "--about", [](ProbeArgs& args, TimeProvider* time, QObject* owner,
                                                                      ScriptSession& session) {
    auto* root = new UpdatesRoot(args, time, owner);
    ScriptTheme::Require();
    auto* window = new AboutWindow(ScriptTheme::AskedLook().value_or(PlatformStyle::Windows));
    SetDataContext(window, root->Window->Updates());
    session.AddWord(QStringLiteral("window"), [window](ScriptSession&, const QString&) {
        const bool fixed = window->minimumSize() == window->maximumSize();
        PrintLine(QStringLiteral("window \"%1\" %2x%3 %4")
                      .arg(window->windowTitle())
                      .arg(window->width())
                      .arg(window->height())
                      .arg(fixed ? QStringLiteral("fixed") : QStringLiteral("resizable")));
    });
    session.Settle();
    ScriptRoot view{root->Window->Updates(), window, true, [] { return 0; }};
    view.DefaultSize = window->size();
    return view;
});

} // namespace
} // namespace velmor::probe
