// The container that both roles build: what BuildServices registers and in which order
// registrations win, and the named HTTP clients.

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/ReviewAgentCommands.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Launch/AppBuild.h"
#include "App/BuildStamp.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Desktop/Program.h"
#include "Diagnostics/CrashReporter.h"
#include "Diagnostics/MakerServer.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/IGitConfig.h"
#include "Git/IRepositoryFactory.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Updates/UpdateServerClient.h"
#include "common/Await.h"
#include "common/ScopedEnvironment.h"
#include "fakes/FakePullRequestProvider.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Settings whose file lists GitHub Enterprise hosts, in a data folder of their own.
class EnterpriseSettings
{
public:
    // The file is written in full before the constructor returns, so a container built afterwards
    // over the same folder finds it complete.
    explicit EnterpriseSettings(const QStringList& hosts)
    {
        // The temporary store lives to the end of this whole statement, so it is still there while
        // Await waits for the update. The same holds for the reference to hosts that the lambda
        // captures.
        test::Await(JsonSettingsStore(Folder()).Update([&](const AppSettings& settings) {
            AppSettings changed = settings;
            changed.GitHubEnterpriseHosts = hosts;
            return changed;
        }));
    }

    // The value for XDG_CONFIG_HOME. Setting that variable to Folder() instead would make the
    // program look two levels too deep.
    QString ConfigHome() const { return m_configHome.path(); }
    // Has to match the folder the program derives from XDG_CONFIG_HOME; with another suffix the
    // container would not find the file written here, and the host checks would fail.
    QString Folder() const { return QDir(m_configHome.path()).filePath(QStringLiteral("Orbesk/Velmor")); }

private:
    // Deletes the folder when destroyed, so an instance has to outlive the container that reads
    // from it. The tests declare it first, which makes it go last.
    QTemporaryDir m_configHome;
};

TEST(ServiceRegistrationTest, TheSettingsEnterpriseHostsReachTheProvidersSet)
{
    // The second name is padded with spaces on purpose; the check below asks for it without them.
    const EnterpriseSettings settings({QStringLiteral("ghe.example.com"), QStringLiteral(" code.corp.test ")});
    test::ScopedEnvironment environment;
    // Has to come before BuildServices. Otherwise the container would take its settings from the
    // data folder of whoever runs the tests.
    environment.Set("XDG_CONFIG_HOME", settings.ConfigHome());

    const std::unique_ptr<ServiceProvider> services = Program::BuildServices(LaunchOptions::Default());
    const std::shared_ptr<EnterpriseHosts> hosts = services->Get<EnterpriseHosts>();
    // Stored in lower case and asked for in upper case, so this holds only if host names are
    // compared without regard to case.
    EXPECT_TRUE(hosts->Contains(QStringLiteral("GHE.example.com")));
    EXPECT_TRUE(hosts->Contains(QStringLiteral("code.corp.test")));
    // The set holds what the settings list; the public host is not added to it.
    EXPECT_FALSE(hosts->Contains(QStringLiteral("github.com")));
}

TEST(ServiceRegistrationTest, TheLookIsTheCommandLinesThenTheStoredSettingsThenWindows)
{
    struct Case
    {
        const char* Name;
        // No value means that the command line did not choose a look.
        std::optional<PlatformStyle> CommandLine;
        std::optional<PlatformStyle> Setting;
        PlatformStyle Expected;
    };
    // The second row sets both sources to different looks: Mac from the command line and Kde from
    // the settings must give Mac, so a container that preferred the settings would fail there. The
    // third row removes the command line's choice, and Kde comes through.
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, PlatformStyle::Windows},
        {"the command line wins", PlatformStyle::Mac, PlatformStyle::Kde, PlatformStyle::Mac},
        {"the setting alone", std::nullopt, PlatformStyle::Kde, PlatformStyle::Kde},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        // Each row gets its own folder, so a look stored by one row cannot decide the next.
        QTemporaryDir configHome;
        test::Await(JsonSettingsStore(QDir(configHome.path()).filePath(QStringLiteral("Orbesk/Velmor"))).Update([&](const AppSettings& settings) {
            AppSettings changed = settings;
            changed.PlatformStyleOverride = row.Setting;
            return changed;
        }));
        test::ScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", configHome.path());
        LaunchOptions options = LaunchOptions::Default();
        options.UiStyle = row.CommandLine;

        const std::unique_ptr<ServiceProvider> services = Program::BuildServices(options);
        const std::shared_ptr<PlatformTheme> theme = services->Get<PlatformTheme>();
        EXPECT_EQ(theme->Platform(), row.Expected);
        // Asking again must give the same object, so that all who use the theme share one.
        EXPECT_EQ(services->Get<PlatformTheme>(), theme);
    }
}

TEST(ServiceRegistrationTest, EveryServiceOfTheRunIsThereOnceWithOneTimeProvider)
{
    const QTemporaryDir configHome;
    test::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", configHome.path());
    // One field is chosen by hand, so the comparisons with options below cover something the
    // caller set.
    LaunchOptions options;
    options.ShowInbox = true;

    // The callback fills the collection ahead of the program's own registrations, so here the
    // client named "github" is already present when those run.
    const std::unique_ptr<ServiceProvider> services = Program::BuildServices(options, [](ServiceCollection& first) {
        AddHttpClient(first, QStringLiteral("github"), HttpClientOptions::HostingService());
    });
    // Compares values, not addresses: the container may hold a copy of the options.
    EXPECT_EQ(*services->Get<LaunchOptions>(), options);
    EXPECT_EQ(*services->Get<AppBuild>(), AppBuild::FromInformationalVersion(BuildStamp::InformationalVersion()));
    EXPECT_NE(services->TryGet<IRepositoryFactory>(), nullptr);
    EXPECT_NE(services->TryGet<IGitConfig>(), nullptr);
    EXPECT_NE(services->TryGet<IReviewStateStore>(), nullptr);
    // GitHub's (step 9) before Azure DevOps' (step 10).
    std::vector<QString> providerIds;
    for (const std::shared_ptr<IPullRequestProvider>& provider : services->Get<PullRequestLocator>()->Providers())
        providerIds.push_back(provider->Id());
    // The vectors are compared position by position, so a change in registration order fails here
    // even if both providers are still there.
    EXPECT_EQ(providerIds, (std::vector<QString>{QStringLiteral("github"), QStringLiteral("azure-devops")}));
    std::vector<QString> directoryIds;
    for (const std::shared_ptr<IAccountDirectory>& directory : services->GetAll<IAccountDirectory>())
        directoryIds.push_back(directory->ProviderId());
    EXPECT_EQ(directoryIds, (std::vector<QString>{QStringLiteral("github"), QStringLiteral("azure-devops")}));
    // Get returns a single object and would hide a second registration; GetAll shows it.
    EXPECT_EQ(services->GetAll<TimeProvider>().size(), 1u);
    // Compares addresses, since an equal but separate clock would not follow a test's manual time.
    EXPECT_EQ(&services->Get<HttpClientFactory>()->Time(), services->Get<TimeProvider>().get());
    EXPECT_NE(services->TryGet<ReviewAgentCommands>(), nullptr);
    EXPECT_EQ(services->Get<InstanceRegistry>()->Folder(),
              QDir(configHome.path()).filePath(QStringLiteral("Orbesk/Velmor/instances")));
    // Every window makes an endpoint of its own.
    EXPECT_NE(services->Get<SuggestionEndpoint>(), services->Get<SuggestionEndpoint>());
    // So does every resolution of the window's model, which gets the container's services.
    const std::shared_ptr<MainWindowViewModel> window = services->Get<MainWindowViewModel>();
    EXPECT_NE(window, services->Get<MainWindowViewModel>());
    EXPECT_EQ(window->Launch(), options);
    // The same pointer shows that the model received the container's shared instance and not one
    // made for it.
    EXPECT_EQ(window->RepositoryFactory(), services->Get<IRepositoryFactory>());
    EXPECT_EQ(window->ReviewStates(), services->Get<IReviewStateStore>());
    EXPECT_EQ(&window->TimeProvider(), services->Get<TimeProvider>().get());
    // Only its presence can be checked. The container hands out a new endpoint for each request,
    // so comparing with another Get would never match.
    EXPECT_NE(window->SuggestionEndpoint(), nullptr);
    EXPECT_EQ(window->AccountDirectories().size(), 2u);
    // Building reads nothing: the data folder is made only when something is written.
    EXPECT_TRUE(QDir(configHome.path()).isEmpty());
}

TEST(ServiceRegistrationTest, CrashReportsAndTheUpdateCheckUseTheMakersServerAndTheDataFolder)
{
    const QTemporaryDir configHome;
    test::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", configHome.path());

    const std::unique_ptr<ServiceProvider> services = Program::BuildServices(LaunchOptions::Default());
    // The shared pointer returned by Get is gone after this line, so the raw pointer relies on the
    // container still holding the object.
    auto* reporter = dynamic_cast<CrashReporter*>(services->Get<ICrashReports>().get());
    ASSERT_NE(reporter, nullptr);
    // DefaultDirectory is asked while XDG_CONFIG_HOME still points at the temporary folder, so
    // both sides follow the same variable.
    EXPECT_EQ(reporter->CrashesFolder(), QDir(JsonSettingsStore::DefaultDirectory()).filePath(QStringLiteral("crashes")));
    EXPECT_NE(dynamic_cast<UpdateServerClient*>(services->Get<IUpdateService>().get()), nullptr);
    const std::shared_ptr<HttpClientFactory> factory = services->Get<HttpClientFactory>();
    const HttpClientOptions maker = HttpClientOptions::MakerServer(MakerServer::DefaultUrl(), BuildStamp::InformationalVersion());
    for (const QString& name : {QStringLiteral("crash-reports"), QStringLiteral("downloads-server")}) {
        SCOPED_TRACE(name.toStdString());
        // An assertion, so that a missing client ends the test before its options are asked for.
        ASSERT_TRUE(factory->HasClient(name));
        EXPECT_EQ(factory->Options(name), maker);
    }
    EXPECT_TRUE(QDir(configHome.path()).isEmpty());
}

TEST(ServiceRegistrationTest, ServicesRegisteredFirstWinOverThePrograms)
{
    // This test does not set XDG_CONFIG_HOME. The host reaches the container through the store
    // handed in below, which is what the EnterpriseHosts check relies on.
    const EnterpriseSettings settings({QStringLiteral("ghe.fake.test")});
    auto store = std::make_shared<JsonSettingsStore>(settings.Folder());
    auto time = std::make_shared<ManualTimeProvider>();
    auto provider = std::make_shared<test::FakePullRequestProvider>();

    const std::unique_ptr<ServiceProvider> services =
        Program::BuildServices(LaunchOptions::Default(), [&](ServiceCollection& first) {
            first.AddSingleton<ISettingsStore>(store);
            first.AddSingleton<TimeProvider>(time);
            // Unlike the store and the clock, a provider does not replace the program's own but
            // joins them: one fake and two of the program's make the three counted below.
            first.AddSingleton<IPullRequestProvider>(provider);
        });
    EXPECT_EQ(services->Get<ISettingsStore>(), store);
    EXPECT_EQ(services->Get<TimeProvider>(), time);
    // The program must not add its own clock when one is already registered.
    EXPECT_EQ(services->GetAll<TimeProvider>().size(), 1u);
    EXPECT_TRUE(services->Get<EnterpriseHosts>()->Contains(QStringLiteral("ghe.fake.test")));
    // Asked first, before the program's own.
    const std::vector<std::shared_ptr<IPullRequestProvider>> providers = services->Get<PullRequestLocator>()->Providers();
    // An assertion, because front() and the index below are undefined on a shorter vector.
    ASSERT_EQ(providers.size(), 3u);
    EXPECT_EQ(providers.front(), provider);
    EXPECT_EQ(providers[1]->Id(), QStringLiteral("github"));
}

TEST(ServiceRegistrationTest, NamedClientsAllLandOnTheOneFactory)
{
    ServiceCollection services;
    bool madeByTest = false;
    // Registered before any named client, so the AddHttpClient calls below have to attach to this
    // factory instead of bringing their own.
    AddHttpClientFactory(services, [&](ServiceProvider& provider) {
        madeByTest = true;
        // The factory refers to the container's clock instead of copying it, so the clock has to
        // live as long as the factory does.
        return std::make_shared<HttpClientFactory>(*provider.Get<TimeProvider>());
    });
    // May come after the factory that needs it, because the lambda asks for the clock only when it
    // runs. It has to be there before Build.
    services.AddSingleton<TimeProvider>(std::make_shared<ManualTimeProvider>());
    AddHttpClient(services, QStringLiteral("github"), HttpClientOptions::HostingService());
    const HttpClientOptions maker = HttpClientOptions::MakerServer(QUrl(QStringLiteral("https://downloads.test/api")),
                                                                   QStringLiteral("1.2.3"));
    AddHttpClient(services, QStringLiteral("downloads-server"), maker);
    const std::unique_ptr<ServiceProvider> provider = services.Build();

    ASSERT_EQ(provider->GetAll<HttpClientFactory>().size(), 1u);
    const std::shared_ptr<HttpClientFactory> factory = provider->Get<HttpClientFactory>();
    // Checked after Get, when the lambda must have run; it shows that the one factory is the
    // test's.
    EXPECT_TRUE(madeByTest);
    // The names come back sorted, not in the order they were added: "github" was registered first
    // but is listed second.
    EXPECT_EQ(factory->Names(), (QStringList{QStringLiteral("downloads-server"), QStringLiteral("github")}));
    EXPECT_EQ(factory->Options(QStringLiteral("downloads-server")), maker);
    EXPECT_EQ(factory->Options(QStringLiteral("github")), HttpClientOptions::HostingService());
}

TEST(ServiceRegistrationTest, ANamedClientWithoutATimeProviderIsRefusedWhenBuilt)
{
    ServiceCollection services;
    // Registering a client also registers the factory behind it, which is the service the message
    // below names.
    AddHttpClient(services, QStringLiteral("github"), HttpClientOptions::HostingService());
    try {
        // Build itself has to refuse, so a missing service shows at start-up and not at the first
        // request.
        services.Build();
        // Without this line the test would pass when Build succeeds, since the catch block would
        // never run.
        FAIL() << "the container was built";
    } catch (const InvalidOperationException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("Unable to resolve service for type 'TimeProvider' while attempting "
                                                    "to activate 'HttpClientFactory'."));
    }
}

} // namespace
} // namespace velmor
