#include "Desktop/Program.h"

#include "App/AgentCommands.h"
#include "App/Launch/AppBuild.h"
#include "App/Platform/WindowsRestart.h"
#include "App/VelmorApplication.h"
#include "Diagnostics/ICrashReports.h"
#include "App/AppServiceCollectionExtensions.h"
#include "App/BuildStamp.h"
#include "App/Settings/ISettingsStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Auth/AuthServiceCollectionExtensions.h"
#include "Auth/CredentialAccountSession.h"
#include "Auth/CredentialChain.h"
#include "Desktop/AppConfiguration.h"
#include "Desktop/CommandLine.h"
#include "Diagnostics/DiagnosticsServiceCollectionExtensions.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/StreamTextWriter.h"
#include "Git/GitRepositoryFactory.h"
#include "Providers/AzureDevOps/AzureDevOpsServiceCollectionExtensions.h"
#include "Providers/GitHub/GitHubServiceCollectionExtensions.h"
#include "Review/EnterpriseHosts.h"
#include "Updates/UpdatesServiceCollectionExtensions.h"

#include <QApplication>
#include <QFileInfo>

#include <atomic>

namespace velmor {

namespace {

std::atomic<quintptr> mainWindowHandle = 0;

// The agent role writes only its own lines on standard error.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

int Program::Main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(FileNameCodec::ToText(QByteArrayView(argv[index])));

    const auto desktop = [program = argv[0], &arguments](const LaunchOptions& options) {
        return RunDesktop(program, arguments, options);
    };
    // The event loop the commands' coroutines run on is made only now, after parsing, and
    // sees the program's name alone: Qt must not read options meant for Velmor.
    const auto agent = [program = argv[0]](const AgentRequest& request) {
        int qtArgc = 1;
        char* qtArgv[] = {program, nullptr};
        QCoreApplication application(qtArgc, qtArgv);
        qInstallMessageHandler(DropMessage);
        return AgentCommands::Run(request);
    };
    const int exitCode = CommandLine::Invoke(arguments, desktop, agent);
    // Output that was lost (a full disk, a closed descriptor) fails the run however the
    // command itself ended: a result nobody received is no success.
    if (const std::optional<QString> lost = StreamTextWriter::StandardOutput().Failure()) {
        StreamTextWriter::StandardError().WriteLine(*lost);
        return 1;
    }
    return StreamTextWriter::StandardError().Failure() ? 1 : exitCode;
}

int Program::RunDesktop(char* program, const QStringList& arguments, const LaunchOptions& options)
{
    WindowsRestart::Register(arguments, options);
    // Qt sees the program's name alone: it must not read options meant for Velmor. The
    // application comes before the container, whose HTTP clients need it.
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    std::unique_ptr<ServiceProvider> services = BuildDesktopApp(options);
    int exitCode = 0;
    {
        VelmorApplication velmor(*services);
        exitCode = velmor.Run();
    }
    // What the container made may hold Qt objects: they go while the application exists.
    services.reset();
    return exitCode;
}

std::unique_ptr<ServiceProvider> Program::BuildDesktopApp(const LaunchOptions& options)
{
    std::unique_ptr<ServiceProvider> services = BuildServices(options);
    services->Get<ICrashReports>()->RecordUnhandledExceptions();
    return services;
}

std::unique_ptr<ServiceProvider> Program::BuildServices(const LaunchOptions& options, const ServiceRegistrations& first)
{
    // Read for the sign-in registration; loading it also refuses a broken file early.
    const AppConfiguration configuration = AppConfiguration::Load(ExecutableFolder());
    const QString informationalVersion = BuildStamp::InformationalVersion();

    ServiceCollection services;
    if (first)
        first(services);
    AddVelmorApp(services, options);
    services.TryAddSingleton<AppBuild>(
        std::make_shared<AppBuild>(AppBuild::FromInformationalVersion(informationalVersion)));
    UpdatesOptions updates;
    updates.AppVersion = informationalVersion;
    AddVelmorUpdates(services, updates);
    DiagnosticsOptions diagnostics;
    diagnostics.Directory = JsonSettingsStore::DefaultDirectory();
    diagnostics.AppVersion = informationalVersion;
    AddVelmorDiagnostics(services, diagnostics);
    services.TryAddSingleton<IRepositoryFactory, GitRepositoryFactory>();
    // Registered before the providers', so that the set filled from the settings is the
    // one they see.
    services.TryAddSingleton<EnterpriseHosts>(
        [](ServiceProvider& provider) {
            auto hosts = std::make_shared<EnterpriseHosts>();
            hosts->Set(CurrentSettings(*provider.Get<ISettingsStore>()).GitHubEnterpriseHosts);
            return hosts;
        },
        DependenciesOf<ISettingsStore>());
    AddVelmorAuth(services, AuthOptions{.EntraClientId = configuration.Authentication.EntraClientId,
                                        .ParentWindow = &Program::MainWindowHandle,
                                        .CacheDirectory = JsonSettingsStore::DefaultDirectory()});
    services.TryAddSingleton<IAccountSession, CredentialAccountSession, CredentialChain>();
    AddGitHubProvider(services);
    AddAzureDevOpsProvider(services);
    return services.Build();
}

quintptr Program::MainWindowHandle()
{
    return mainWindowHandle.load();
}

void Program::SetMainWindowHandle(quintptr handle)
{
    mainWindowHandle = handle;
}

QString Program::ExecutableFolder()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
}

} // namespace velmor
