// The credential additions of the http-script probe command, through the real velmor-probe.
#include "FakeTools.h"
#include "Foundation/Json.h"

#include "common/Printers.h"
#include "common/ProbeScriptFile.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeScriptFileRun;

ProbeScriptFileRun RunScript(const QByteArray& script)
{
    return test::RunProbeScriptFile(QStringLiteral("http-script"), script);
}

// Mirrors the answer to a get that found a credential; a get that finds none has a null token
// instead.
Json Token(const char* text, const char* header)
{
    return Json{{"token", {{"text", text}, {"header", header}}}};
}

TEST(ProbeHttpScriptCredentials, ScriptedTokensGoThroughTheChainOnTheScriptsClock)
{
    // Expiry is measured against now, not the real clock: at 08:00 the token short has four
    // minutes left and is not used, while b2 ends at 10:00+01:00, which is 09:00Z and an hour
    // away. Tokens are taken in order, one for each get that the cache cannot answer, so ops 1, 4,
    // 5 and 7 use up all four. The second get finds t1 in the cache although it is written
    // ORG/project.
    const ProbeScriptFileRun run = RunScript(R"({
      "now": "2027-01-15T08:00:00Z",
      "tokens": ["t1", {"value": "short", "expiresOn": "2027-01-15T08:04:00Z"},
                 {"value": "b2", "scheme": "Basic", "expiresOn": "2027-01-15T10:00:00+01:00"}, {"fail": "The sign-in broke."}],
      "ops": [
        ["credential", "get", "https://dev.azure.com/org", {"resource": "r", "interactive": true}],
        ["credential", "get", "https://dev.azure.com/ORG/project", {"resource": "r"}],
        ["credential", "reject", "https://dev.azure.com/org"],
        ["credential", "get", "https://dev.azure.com/org", {"resource": "r"}],
        ["credential", "get", "https://dev.azure.com/org", {"resource": "r", "chooseAccount": true}],
        ["credential", "sign-out", "https://dev.azure.com/other"],
        ["credential", "get", "https://dev.azure.com/org", {"resource": "r"}],
        ["credential", "get", "https://dev.azure.com/org", {"resource": "r"}],
        ["credential", "reject", "https://dev.azure.com/org"],
        ["credential", "reject", "https://never.example/"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    // The seventh op does not get b2 again but draws the scripted failure, although the sign-out
    // before it named another organisation. The failure becomes that op's answer and the script
    // goes on. The last two rejects find nothing to drop, so done is false.
    const Json expected = Json::array({
        Token("Bearer token from Script (expires unknown)", "Bearer t1"),
        Token("Bearer token from Script (expires unknown)", "Bearer t1"), // from the cache
        Json{{"done", true}},
        Json{{"token", nullptr}}, // four minutes left: passed over
        Token("Basic token from Script (expires 2027-01-15 09:00:00Z)", "Basic OmIy"),
        Json{{"done", true}},
        Json{{"failure", {{"kind", "credential"}, {"message", "The sign-in broke."}}}},
        Json{{"token", nullptr}}, // used up
        Json{{"done", false}},
        Json{{"done", false}},
    });
    EXPECT_EQ(run.Output["ops"], expected);
    // b2 is not listed: a sign-out is not recorded as a rejection.
    EXPECT_EQ(run.Output["rejected"], Json::array({"t1"}));
}

TEST(ProbeHttpScriptCredentials, WithoutTokensTheChainHasTheRegisteredProviders)
{
    // With no tokens key the command starts the tools themselves, so fakes must stand in for them;
    // git fails here and the chain goes on to gh.
    test::FakeTools tools;
    tools.Add(QStringLiteral("git"), "cat > /dev/null; exit 1");
    tools.Add(QStringLiteral("gh"), "printf 'gho_1\\n'");
    const ProbeScriptFileRun run = RunScript(R"({"ops": [["credential", "get", "https://github.com/"]]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    EXPECT_EQ(run.Output["ops"], Json::array({Token("Bearer token from GitHub CLI (expires unknown)", "Bearer gho_1")}));
    EXPECT_EQ(run.Output["rejected"], Json::array());
    EXPECT_EQ(tools.Log(QStringLiteral("gh")), QStringList{QStringLiteral("auth token --hostname github.com")});
}

TEST(ProbeHttpScriptCredentials, BadCredentialScriptsAreRefused)
{
    struct Row
    {
        const char* script;
        const char* error;
    };
    // Two rows have no ops and two have no tokens, so each refusal comes from one half of the
    // script. An unknown key is refused rather than ignored.
    const Row rows[] = {
        {R"({"tokens": [{"value": "t", "user": "me"}], "ops": []})", "A token has an unknown key \"user\".\n"},
        {R"({"tokens": [{"value": "t", "scheme": "Digest"}], "ops": []})", "A token's scheme Digest is neither Bearer nor Basic.\n"},
        {R"({"tokens": [], "ops": [["credential", "get", "github.com"]]})",
         "The remote github.com of a \"credential\" op is not an absolute address.\n"},
        {R"({"tokens": [], "ops": [["credential", "forget", "https://github.com/"]]})",
         "A \"credential\" op is [\"credential\", \"get\", REMOTE, OPTIONS?], [\"credential\", \"reject\", REMOTE] or "
         "[\"credential\", \"sign-out\", REMOTE].\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        const ProbeScriptFileRun run = RunScript(row.script);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Error, QString::fromUtf8(row.error));
    }
}

} // namespace
} // namespace velmor
