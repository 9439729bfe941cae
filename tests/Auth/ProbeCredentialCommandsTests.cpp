/*
 * Runs the probe's credentials and jwt commands with fake git, gh and az programs in place and
 * checks what they print, how they exit and which command lines git and gh received. Each table
 * row is one run, so the steps within a row share one credential chain and its cache, while the
 * next row starts afresh. The fakes have to be in place before the run, and their logs are read
 * after it.
 */
#include "FakeTools.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RunProbe;

const QString ProbeAzureDevOpsResource = QStringLiteral("499b84ac-1321-427f-aa17-267ca6975798");

TEST(ProbeCredentialCommands, StepsRunThroughOneChainOfTheRegisteredProviders)
{
    struct Row
    {
        const char* name;
        QStringList arguments;
        QByteArray git;
        QByteArray gh;
        QByteArray az;
        QString output;
        QStringList gitLog;
        QStringList ghLog;
    };
    // Reading all input before failing lets the caller finish writing its request; a script that
    // quit at once could close the pipe under it.
    const QByteArray noHelper = "cat > /dev/null; exit 1";
    const QByteArray ghToken = "printf 'gho_1\\n'";
    const QByteArray noAz = "exit 1";
    const QString ghLine = QStringLiteral("Bearer token from GitHub CLI (expires unknown) | Bearer gho_1\n");
    const QString fill = QStringLiteral("credential fill");
    const QString ghRun = QStringLiteral("auth token --hostname github.com");
    // In the first row the second get adds nothing to either log, as the token is cached. The
    // reject drops a token that came from gh, so git is not told, and the third get runs both
    // tools again. Sign-out is what makes git run credential reject. The Enterprise host adds a
    // last fill but no gh run, hence none. In the time-out row exec puts sleep in the shell's
    // place, so stopping the fake leaves no child running.
    const Row rows[] = {
        {"A cached token is reused until rejected; sign-out reaches git's helper; Enterprise hosts skip gh",
         {"credentials", "get", "https://github.com/", "get", "https://github.com/", "reject", "https://github.com/", "get",
          "https://github.com/", "sign-out", "https://github.com/octo", "reject", "https://ghe.example/", "get", "https://ghe.example/"},
         noHelper, ghToken, noAz,
         ghLine + ghLine + QStringLiteral("rejected\n") + ghLine + QStringLiteral("signed out\nnothing to reject\nnone\n"),
         {fill, fill, QStringLiteral("credential reject"), fill}, {ghRun, ghRun}},
        {"git's helper comes first and its plain password goes as Basic", {"credentials", "get", "https://github.com/"},
         "cat > /dev/null; printf 'username=u\\npassword=s3cr3t\\n'", ghToken, noAz,
         QStringLiteral("Basic token from Git Credential Manager (expires unknown) | Basic OnMzY3IzdA==\n"), {fill}, {}},
        {"A resource goes to the Azure CLI", {"credentials", "--resource", ProbeAzureDevOpsResource, "get", "https://dev.azure.com/org"},
         noHelper, ghToken, R"(printf '{"accessToken":"aztok","expires_on":1800000000}')",
         QStringLiteral("Bearer token from Azure CLI (expires 2027-01-15 08:00:00Z) | Bearer aztok\n"), {fill}, {}},
        {"A tool time-out of the command line", {"credentials", "--tool-timeout-ms", "500", "get", "https://github.com/"},
         noHelper, "exec sleep 300", noAz, QStringLiteral("none\n"), {fill}, {ghRun}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so a log holds this row's calls alone and comparing whole lists
        // also shows that a tool was not run.
        test::FakeTools tools;
        tools.Add(QStringLiteral("git"), row.git);
        tools.Add(QStringLiteral("gh"), row.gh);
        tools.Add(QStringLiteral("az"), row.az);
        const test::ProbeResult result = RunProbe(row.arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.Output), row.output);
        EXPECT_EQ(tools.Log(QStringLiteral("git")), row.gitLog);
        EXPECT_EQ(tools.Log(QStringLiteral("gh")), row.ghLog);
    }
}

TEST(ProbeCredentialCommands, JwtAndRefusedArguments)
{
    struct Row
    {
        QStringList arguments;
        int exitCode;
        QString output;
        QString error;
    };
    // A token that is no JWT still gets an answer: ghp_123 exits with 0 and looks false. Refused
    // arguments exit with 1, leave the output empty and give one sentence as the error.
    const Row rows[] = {
        {{"jwt", "eyJhbGciOiJub25lIn0.eyJleHAiOjE4MDAwMDAwMDB9.c2ln"}, 0, "looks true\nexpires 2027-01-15 08:00:00Z\n", ""},
        {{"jwt", "ghp_123"}, 0, "looks false\nexpires none\n", ""},
        {{"credentials", "fetch", "https://github.com/"}, 1, "", "'fetch' is not a credentials step; use get, reject or sign-out.\n"},
        {{"credentials", "get", "github.com"}, 1, "", "'github.com' is not an absolute address.\n"},
        {{"credentials", "get"}, 1, "", "Every step needs a remote address.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const test::ProbeResult result = RunProbe(row.arguments);
        EXPECT_EQ(result.ExitCode, row.exitCode);
        EXPECT_EQ(QString::fromUtf8(result.Output), row.output);
        EXPECT_EQ(result.Error, row.error);
    }
}

} // namespace
} // namespace velmor
