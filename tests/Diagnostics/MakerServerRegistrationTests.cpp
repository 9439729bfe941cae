// The registrations of the maker's server clients: what the container makes of them,
// end to end against a loopback server, and the refusal of an address that is not https.

#include "Diagnostics/CrashReporter.h"
#include "Diagnostics/DiagnosticsServiceCollectionExtensions.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/SystemTimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Updates/UpdateServerClient.h"
#include "Updates/UpdatesServiceCollectionExtensions.h"

#include "common/Await.h"
#include "fakehttp/FakeHttpServer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmor {
namespace {

// The "/velmor" path counts as well as the host: the tests expect request targets that keep it in
// front, such as "/velmor/version" and "/velmor/crashes". The host has to stay the one that Build
// redirects, or requests would not reach the loopback server.
constexpr const char* ServerBase = "https://downloads.velmor.example/velmor";

// GoogleTest makes a new fixture object for each test, so every test begins with no requests
// counted and an empty data folder. The tests hold their container in a local variable, which is
// destroyed before the server and the folder below.
class MakerServerRegistrationTest : public testing::Test
{
protected:
    // A container whose factory sends the configured server to the loopback one.
    std::unique_ptr<ServiceProvider> Build(const std::function<void(ServiceCollection&)>& registrations)
    {
        ServiceCollection services;
        // The lambda needs a ServiceProvider, so it cannot run before the container is built; that
        // is why it may ask for the TimeProvider that is only registered after it. The port is
        // copied into the lambda when it is made.
        AddHttpClientFactory(services, [port = m_server.Port()](ServiceProvider& provider) {
            HostRedirect redirect;
            redirect.AddHost(QStringLiteral("downloads.velmor.example"), port);
            return std::make_shared<HttpClientFactory>(*provider.Get<TimeProvider>(), redirect);
        });
        // The manual clock is in the collection before the registrations under test run, because
        // AddVelmorDiagnostics brings a system clock when it finds none.
        services.AddSingleton<TimeProvider>(m_time);
        registrations(services);
        return services.Build();
    }
    // Scripts one expected request and its answer. Call it before the code under test sends that
    // request.
    void Answer(const QByteArray& method, const QByteArray& target, const QByteArray& body = {})
    {
        test::FakeExchange exchange;
        exchange.Method = method;
        exchange.Target = target;
        exchange.Body = body;
        m_server.Add(exchange);
    }

    test::FakeHttpServer m_server;
    // 2026-11-01T08:15:42Z
    std::shared_ptr<ManualTimeProvider> m_time = std::make_shared<ManualTimeProvider>(TimePoint::FromUnixSeconds(1'793'520'942));
    QTemporaryDir m_folder;
};

TEST_F(MakerServerRegistrationTest, TheUpdateServiceAsksTheConfiguredServer)
{
    UpdatesOptions options;
    options.ServerUrl = QUrl(QString::fromLatin1(ServerBase));
    options.AppVersion = QStringLiteral("2.0.0");
    const std::unique_ptr<ServiceProvider> services = Build([&](ServiceCollection& collection) { AddVelmorUpdates(collection, options); });
    // The client is looked up by name, so this pins both the name "downloads-server" and the
    // options stored under it.
    EXPECT_EQ(services->Get<HttpClientFactory>()->Options(QStringLiteral("downloads-server")),
              HttpClientOptions::MakerServer(options.ServerUrl, options.AppVersion));
    Answer("GET", "/velmor/version?api-version=2026-11-01&channel=beta", R"({"version": "2.1.0-beta"})");

    const std::shared_ptr<IUpdateService> updates = services->Get<IUpdateService>();
    // The cast shows which concrete class stands behind the interface, and the next line that a
    // second Get gives the same object, so the service is shared.
    EXPECT_NE(dynamic_cast<UpdateServerClient*>(updates.get()), nullptr);
    EXPECT_EQ(services->Get<IUpdateService>(), updates);
    EXPECT_EQ(test::Await(updates->GetLatestAsync(UpdateChannel::Beta, {})).Version.ToString(), QStringLiteral("2.1.0-beta"));
    // Fatal on purpose: without a recorded request, Requests()[0] below would read past the end.
    ASSERT_EQ(m_server.RequestCount(), 1);
    EXPECT_EQ(m_server.Requests()[0].Header("User-Agent"), QByteArray("Velmor/2.0.0"));
}

TEST_F(MakerServerRegistrationTest, TheCrashReporterKeepsItsReportsInTheDataFolderAndSendsThemToTheServer)
{
    DiagnosticsOptions options;
    options.Directory = m_folder.path();
    options.ServerUrl = QUrl(QString::fromLatin1(ServerBase));
    options.AppVersion = QStringLiteral("2.0.0");
    const std::unique_ptr<ServiceProvider> services =
        Build([&](ServiceCollection& collection) { AddVelmorDiagnostics(collection, options); });
    EXPECT_EQ(services->Get<HttpClientFactory>()->Options(QStringLiteral("crash-reports")),
              HttpClientOptions::MakerServer(options.ServerUrl, options.AppVersion));
    Answer("POST", "/velmor/crashes?api-version=2026-11-01");

    const std::shared_ptr<ICrashReports> reports = services->Get<ICrashReports>();
    // The raw pointer is owned by "reports", which has to stay alive while the reporter is used.
    auto* reporter = dynamic_cast<CrashReporter*>(reports.get());
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(services->Get<ICrashReports>(), reports);
    reporter->Record(std::make_exception_ptr(std::runtime_error("boom")), true);
    // The folder is listed straight after Record, with no waiting, so Record must have written the
    // report before it returns.
    const QStringList stored = QDir(m_folder.filePath(QStringLiteral("crashes"))).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    // The name begins with the manual clock's UTC time down to the millisecond:
    // 2026-11-01T08:15:42.000Z gives 20261101T081542000. What follows the hyphen is left
    // unchecked.
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("20261101T081542000-"))) << stored[0].toStdString();
    ASSERT_EQ(reports->Pending().size(), 1u);
    EXPECT_EQ(reports->Pending()[0].AppVersion, QStringLiteral("2.0.0"));

    // The result is the number of reports sent. A sent report must also leave the pending list,
    // which the last line of the test checks.
    EXPECT_EQ(test::Await(reports->SendPendingAsync({})), 1);
    ASSERT_EQ(m_server.RequestCount(), 1);
    EXPECT_EQ(m_server.Requests()[0].Header("User-Agent"), QByteArray("Velmor/2.0.0"));
    EXPECT_TRUE(reports->Pending().empty());
}

TEST_F(MakerServerRegistrationTest, TheCrashReporterRunsOnTheSystemClockWhenNoneIsRegistered)
{
    DiagnosticsOptions options;
    options.Directory = m_folder.path();
    // Build is bypassed here because it would register the manual clock, and the point is a
    // collection without one.
    ServiceCollection services;
    AddVelmorDiagnostics(services, options);
    const std::unique_ptr<ServiceProvider> provider = services.Build();
    EXPECT_NE(dynamic_cast<SystemTimeProvider*>(provider->Get<TimeProvider>().get()), nullptr);
    EXPECT_NE(provider->TryGet<ICrashReports>(), nullptr);
}

TEST(MakerServerRegistrationRefusalTest, AnAddressThatIsNotHttpsIsRefusedAndNothingIsRegistered)
{
    using Registration = std::function<void(ServiceCollection&, const QUrl&)>;
    // Each lambda fills its own options type, so that the loop can run the same checks on both
    // registrations through one signature.
    const std::pair<const char*, Registration> registrations[] = {
        {"diagnostics",
         [](ServiceCollection& services, const QUrl& address) {
             DiagnosticsOptions options;
             options.ServerUrl = address;
             AddVelmorDiagnostics(services, options);
         }},
        {"updates",
         [](ServiceCollection& services, const QUrl& address) {
             UpdatesOptions options;
             options.ServerUrl = address;
             AddVelmorUpdates(services, options);
         }},
    };
    for (const auto& [name, registration] : registrations) {
        for (const char* address : {"http://downloads.velmor.example/", "ftp://downloads.velmor.example/", "downloads.velmor.example", ""}) {
            SCOPED_TRACE(std::string(name) + " " + address);
            // A new collection for each address, so that the check for no descriptors speaks of
            // this one call.
            ServiceCollection services;
            try {
                registration(services, QUrl(QString::fromLatin1(address)));
                // Reached only when the registration returns normally. An exception of another
                // type passes the catch below and fails the test too.
                ADD_FAILURE() << "the address was taken";
            } catch (const ArgumentException& failure) {
                EXPECT_EQ(failure.Message(),
                          QStringLiteral("The server address %1 is not an https address.").arg(QString::fromLatin1(address)));
            }
            // Holds only if the address is checked before the first service is added; a refusal
            // halfway would leave descriptors behind.
            EXPECT_TRUE(services.Descriptors().empty());
        }
    }
}

} // namespace
} // namespace velmor
