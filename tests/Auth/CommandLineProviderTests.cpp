/*
 * Checks the credential providers that get a token by starting git, gh or az. FakeTools puts shell
 * scripts in place of the real programs and logs how they were called, so a test sees both the
 * token a provider makes of the output and whether the tool was started at all. One test feeds
 * AzureCliProvider::Parse directly, without a process. The last tests run one table of providers
 * through a hanging tool, a cancelled request and a missing tool, where a time-out and a missing
 * program give no token but a cancellation is thrown.
 */
#include "Auth/AzureCliProvider.h"
#include "Auth/GitCredentialManagerProvider.h"
#include "Auth/GitHubCliProvider.h"
#include "Auth/ToolProcessRunner.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"

#include "FakeTools.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/Processes.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

using namespace std::chrono_literals;
using test::Await;

// It also appears in the expected az command line, so the test notices if a request's resource
// reaches the tool changed.
const QString AzureDevOpsResource = QStringLiteral("499b84ac-1321-427f-aa17-267ca6975798");

// By default a request has no resource and is silent, so a row spells out only what its case turns
// on.
CredentialRequest CommandRequest(const char* remote, std::optional<QString> resource = std::nullopt, bool interactive = false)
{
    return CredentialRequest{.Remote = QUrl(QString::fromLatin1(remote)), .EntraResource = std::move(resource),
                             .AllowInteractive = interactive};
}

// The tools are real processes, so the runner takes the system clock and the time limits below
// pass in real time.
std::shared_ptr<IProcessRunner> Runner()
{
    return std::make_shared<ToolProcessRunner>(TimeProvider::System());
}

TEST(GitHubCliProviderTests, OnlyThePublicHostWithoutResourceAsksGh)
{
    struct Row
    {
        const char* name;
        CredentialRequest request;
        QByteArray body;
        std::optional<QString> token;
        QStringList log;
    };
    // One log entry is one start of the tool with its arguments, so the rows with an empty list
    // show that gh was not started, although its script would have printed a token.
    const QStringList asked{QStringLiteral("auth token --hostname github.com")};
    const Row rows[] = {
        {"The token comes without its line break", CommandRequest("https://github.com/"), "printf 'gho_abc\\n'", QStringLiteral("gho_abc"), asked},
        {"The host's letter case does not matter", CommandRequest("https://GitHub.COM/octo"), "printf '  gho_abc \\r\\n'",
         QStringLiteral("gho_abc"), asked},
        {"An Enterprise host never starts gh", CommandRequest("https://ghe.example/"), "printf 'gho_abc\\n'", std::nullopt, {}},
        {"A request with a resource never starts gh", CommandRequest("https://github.com/", AzureDevOpsResource), "printf 'gho_abc\\n'",
         std::nullopt, {}},
        {"Not signed in", CommandRequest("https://github.com/"), "echo 'not logged in' >&2; exit 1", std::nullopt, asked},
        {"Blank output", CommandRequest("https://github.com/"), "printf ' \\n'", std::nullopt, asked},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so the log holds this row's calls alone.
        test::FakeTools tools;
        tools.Add(QStringLiteral("gh"), row.body);
        GitHubCliProvider provider(Runner());
        const std::optional<AccessToken> token = Await(provider.TryGetAsync(row.request, {}));
        // gh prints nothing but the token, so the expected expiry stays unset.
        if (row.token)
            EXPECT_EQ(token, (AccessToken{*row.token, AccessTokenScheme::Bearer, std::nullopt, QStringLiteral("GitHub CLI")}));
        else
            EXPECT_EQ(token, std::nullopt);
        EXPECT_EQ(tools.Log(QStringLiteral("gh")), row.log);
    }
}

TEST(AzureCliProviderTests, AResourceRequestAsksAzForItsToken)
{
    struct Row
    {
        const char* name;
        CredentialRequest request;
        QByteArray body;
        std::optional<TimePoint> expiry;
        bool token;
        bool asked;
    };
    // This is 2027-01-15 08:00:00 UTC. In the text row expiresOn says 09:00 without a zone, so a
    // provider that read that member as UTC instead of expires_on would be an hour off.
    const TimePoint expiry = TimePoint::FromUnixSeconds(1'800'000'000);
    // The failing row prints a usable token on purpose: exit code 1 alone must turn the result
    // into none. The reverse also holds, as exit code 0 does not make a token out of plain text.
    const Row rows[] = {
        {"expires_on as a number", CommandRequest("https://dev.azure.com/org", AzureDevOpsResource),
         R"(printf '{"accessToken":"tok","expires_on":1800000000,"tokenType":"Bearer"}')", expiry, true, true},
        {"expires_on as a text", CommandRequest("https://dev.azure.com/org", AzureDevOpsResource),
         R"(printf '{"accessToken":"tok","expiresOn":"2027-01-15 09:00:00.000000","expires_on":"1800000000"}')", expiry, true, true},
        {"The tool fails", CommandRequest("https://dev.azure.com/org", AzureDevOpsResource),
         R"(printf '{"accessToken":"tok"}'; exit 1)", std::nullopt, false, true},
        {"Exit code 0 with text that is not JSON", CommandRequest("https://dev.azure.com/org", AzureDevOpsResource),
         "echo 'Please run az login'", std::nullopt, false, true},
        {"No resource never starts az", CommandRequest("https://dev.azure.com/org"), R"(printf '{"accessToken":"tok"}')", std::nullopt,
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeTools tools;
        tools.Add(QStringLiteral("az"), row.body);
        AzureCliProvider provider(Runner());
        const std::optional<AccessToken> token = Await(provider.TryGetAsync(row.request, {}));
        if (row.token)
            EXPECT_EQ(token, (AccessToken{QStringLiteral("tok"), AccessTokenScheme::Bearer, row.expiry, QStringLiteral("Azure CLI")}));
        else
            EXPECT_EQ(token, std::nullopt);
        const QStringList asked{QStringLiteral("account get-access-token --resource %1 --output json").arg(AzureDevOpsResource)};
        EXPECT_EQ(tools.Log(QStringLiteral("az")), row.asked ? asked : QStringList());
    }
}

// An expires_on that is missing or null falls back to the exp inside the token, and failing that
// to no expiry. One that is present but not a whole number of seconds in range voids the whole
// token, rather than passing it on with an unknown lifetime.
TEST(AzureCliProviderTests, ParseReadsTheTokenAndItsExpiry)
{
    // A JSON Web Token whose payload is {"exp":1700000000}.
    const QByteArray jwt = "eyJhbGciOiJub25lIn0.eyJleHAiOjE3MDAwMDAwMDB9.c2ln";
    struct Row
    {
        const char* name;
        QByteArray output;
        bool token;
        std::optional<std::int64_t> expiry;
    };
    // 253402300800 is the first second of the year 10000, one past 9999-12-31 23:59:59 UTC. The
    // Expires_On row still gives a token, since a member with other letter case counts as not
    // there and is ignored.
    const Row rows[] = {
        {"A number", R"({"accessToken":"t","expires_on":1800000000})", true, 1'800'000'000},
        {"A text of digits", R"({"accessToken":"t","expires_on":"1800000000"})", true, 1'800'000'000},
        {"Other members are ignored", R"({"subscription":"s","accessToken":"t","expires_on":1800000000,"tenant":{}})", true,
         1'800'000'000},
        {"Without expires_on a JSON Web Token's exp", R"({"accessToken":")" + jwt + R"("})", true, 1'700'000'000},
        {"expires_on null falls back the same way", R"({"accessToken":")" + jwt + R"(","expires_on":null})", true, 1'700'000'000},
        {"expires_on wins over exp", R"({"accessToken":")" + jwt + R"(","expires_on":1800000000})", true, 1'800'000'000},
        {"Neither: no expiry", R"({"accessToken":"t"})", true, std::nullopt},
        {"Member names match with letter case", R"({"accessToken":"t","Expires_On":1800000000})", true, std::nullopt},
        {"An empty token", R"({"accessToken":"","expires_on":1800000000})", false, std::nullopt},
        {"No token", R"({"expires_on":1800000000})", false, std::nullopt},
        {"A token that is not a string", R"({"accessToken":5})", false, std::nullopt},
        {"A fraction", R"({"accessToken":"t","expires_on":1800000000.5})", false, std::nullopt},
        {"A text that is no number", R"({"accessToken":"t","expires_on":"soon"})", false, std::nullopt},
        {"A text of a fraction", R"({"accessToken":"t","expires_on":"1800000000.5"})", false, std::nullopt},
        {"An expiry after the year 9999", R"({"accessToken":"t","expires_on":253402300800})", false, std::nullopt},
        {"JSON null", "null", false, std::nullopt},
        {"An array", R"([{"accessToken":"t"}])", false, std::nullopt},
        {"Not JSON", "ERROR: Please run 'az login' to setup account.", false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<AccessToken> token = AzureCliProvider::Parse(row.output, QStringLiteral("Azure CLI"));
        // Asserted, not just expected, so the continue below is reached only in rows where no
        // token is the right answer.
        ASSERT_EQ(token.has_value(), row.token);
        if (!token)
            continue;
        EXPECT_EQ(token->Scheme, AccessTokenScheme::Bearer);
        EXPECT_EQ(token->Source, QStringLiteral("Azure CLI"));
        EXPECT_EQ(token->ExpiresOn, row.expiry ? std::optional(TimePoint::FromUnixSeconds(*row.expiry)) : std::nullopt);
    }
}

// A provider whose tool (first on the PATH) is `tool`, and the request that starts it.
struct ToolRow
{
    const char* name;
    const char* tool;
    // A function and not a ready provider, because each test chooses its own time limit.
    std::function<std::shared_ptr<ICredentialProvider>(std::chrono::milliseconds timeout)> provider;
    CredentialRequest request;
};

// git has two rows because its provider takes two time limits, the interactive one first and the
// silent one second. Each row puts the tested limit in the slot its request should use and an hour
// in the other, so a provider that picked the wrong one would hang for an hour instead of ending
// after 2 s.
std::vector<ToolRow> ToolRows()
{
    const auto runner = Runner();
    return {
        {"git's credential helper, silent", "git",
         [runner](std::chrono::milliseconds timeout) {
             return std::make_shared<GitCredentialManagerProvider>(runner, 1h, timeout);
         },
         CommandRequest("https://github.com/")},
        {"git's credential helper, interactive", "git",
         [runner](std::chrono::milliseconds timeout) {
             return std::make_shared<GitCredentialManagerProvider>(runner, timeout, 1h);
         },
         CommandRequest("https://github.com/", std::nullopt, true)},
        {"the GitHub CLI", "gh",
         [runner](std::chrono::milliseconds timeout) { return std::make_shared<GitHubCliProvider>(runner, timeout); },
         CommandRequest("https://github.com/")},
        {"the Azure CLI", "az",
         [runner](std::chrono::milliseconds timeout) { return std::make_shared<AzureCliProvider>(runner, timeout); },
         CommandRequest("https://dev.azure.com/org", AzureDevOpsResource)},
    };
}

TEST(CommandLineProviderTests, AToolThatHangsIsKilledWithItsHelperAfterItsTimeOut)
{
    for (const ToolRow& row : ToolRows()) {
        SCOPED_TRACE(row.name);
        test::FakeTools tools;
        const QString helperIdFile = tools.FilePath(QStringLiteral("helper.pid"));
        tools.Add(QString::fromLatin1(row.tool), test::HangingHelperScript(helperIdFile).toUtf8());
        // Long enough for the shell to start its helper even on a busy machine.
        const std::shared_ptr<ICredentialProvider> provider = row.provider(2s);

        // The task is kept and awaited later, so that the helper's id can be read while the tool
        // still hangs.
        QCoro::Task<std::optional<AccessToken>> run = provider->TryGetAsync(row.request, {});
        const qint64 helper = test::WaitForProcessIdFile(helperIdFile);
        // Without a real id the check for the helper's end would prove nothing.
        ASSERT_NE(helper, 0);
        // Running out of time is no token and not an exception, which lets a chain go on to its
        // next provider.
        EXPECT_EQ(Await(std::move(run)), std::nullopt);
        // The helper's end may become visible only after the task has finished, so it is polled
        // for up to 10 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(helper); }, 10'000));
    }
}

TEST(CommandLineProviderTests, TheCallersCancellationIsACancellationAndKillsTheTool)
{
    for (const ToolRow& row : ToolRows()) {
        SCOPED_TRACE(row.name);
        test::FakeTools tools;
        const QString helperIdFile = tools.FilePath(QStringLiteral("helper.pid"));
        tools.Add(QString::fromLatin1(row.tool), test::HangingHelperScript(helperIdFile).toUtf8());
        // With a limit of an hour, only the cancellation can end the request within the test.
        const std::shared_ptr<ICredentialProvider> provider = row.provider(1h);

        std::stop_source cancel;
        QCoro::Task<std::optional<AccessToken>> run = provider->TryGetAsync(row.request, cancel.get_token());
        const qint64 helper = test::WaitForProcessIdFile(helperIdFile);
        ASSERT_NE(helper, 0);
        // Stop is requested once the helper is known to run, so the cancellation meets a working
        // tool and not one that is yet to start.
        cancel.request_stop();
        EXPECT_THROW(Await(std::move(run)), OperationCanceledException);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(helper); }, 10'000));
    }
}

TEST(CommandLineProviderTests, AMissingToolIsNoToken)
{
    test::FakeTools tools;
    // No script is added here, and without this call a git, gh or az installed on the machine
    // could be found instead.
    tools.HideOtherPrograms();
    for (const ToolRow& row : ToolRows()) {
        SCOPED_TRACE(row.name);
        // The hour as limit makes sure that none comes from the failed start and not from a
        // time-out.
        EXPECT_EQ(Await(row.provider(1h)->TryGetAsync(row.request, {})), std::nullopt);
    }
}

} // namespace
} // namespace velmor
