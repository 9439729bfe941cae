/*
 * Checks where tokens end up when whole processes run: the probe is started through bash on JSON
 * scripts, and the tests read its output files and search the home folder for token texts. SetUp
 * writes both scripts, Runs chains the two processes, RunShell gives them a bare environment, and
 * Tokens and FilesHoldingSecrets extract what is judged. The first two tests differ in whether a
 * keyring can be reached; the third overwrites the first script and runs the probe once.
 */
#include "EntraFakeAuthority.h"

#include "Foundation/Json.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

// Two runs of the probe's http-script against a fake identity platform, in one shell
// whose environment the test sets: the first signs in through the stand-in browser and
// asks again for another organisation (served from whatever the sign-in cached); the
// second, a new process, asks without interaction.
class EntraKeyringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("home"));
        const Json get = {"credential", "get", "https://dev.azure.com/one", {{"resource", Resource}, {"interactive", true}}};
        // Another organisation but the same resource, and no "interactive": this request has to be
        // met from what an earlier sign-in left behind. It follows `get` in the first script and
        // stands alone in the second.
        const Json again = {"credential", "get", "https://dev.azure.com/two", {{"resource", Resource}}};
        const Json entra = {{"clientId", "client-1"}, {"cacheDirectory", CacheFolder().toStdString()}};
        const QByteArray answer = EntraFakeAuthority::TokenAnswer(QStringLiteral("at-secret-1"), QStringLiteral("rt-secret-1"),
                                                                  QStringLiteral("u1"), QStringLiteral("t1"),
                                                                  QStringLiteral("ada@example.com"));
        const Json exchange = {{"method", "POST"},
                               {"target", EntraFakeAuthority::TokenTarget.toStdString()},
                               {"status", 200},
                               {"headers", Json::array({Json::array({"Content-Type", "application/json"})})},
                               {"body", answer.toStdString()}};
        Write(QStringLiteral("first.json"), {{"hosts", {{"login.microsoftonline.com", {exchange}}}},
                                             {"entra", entra},
                                             {"browser", {{{"action", "approve"}, {"code", "c1"}}}},
                                             {"ops", {get, again}}});
        // The host has no scripted answers here, so a token in the second run cannot have come
        // from the service.
        Write(QStringLiteral("second.json"), {{"hosts", {{"login.microsoftonline.com", Json::array()}}},
                                              {"entra", entra},
                                              {"ops", {again}}});
    }

    // Lies under the home folder, so the search in FilesHoldingSecrets covers it as well.
    QString CacheFolder() const { return folder.filePath(QStringLiteral("home/.config/Orbesk/Velmor")); }

    void Write(const QString& name, const Json& script) const
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(script.dump()));
    }

    // Runs `shell` (bash) with PATH, HOME and `extra` only; true when it finished.
    bool RunShell(const QString& shell, const QStringList& extra = {})
    {
        QProcess process;
        // Starts empty instead of copying the caller's environment, so the bus address of the
        // session that runs the tests does not reach the probe unless `extra` names one.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
        // Splits at the first "=" only, because values may hold more of them:
        // "DBUS_SESSION_BUS_ADDRESS=unix:path=/x" gives the value "unix:path=/x".
        for (const QString& pair : extra)
            environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
        // The scripts and output files are named relative to this folder in the commands.
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral("bash"), {QStringLiteral("-c"), shell});
        // Two minutes at most. After a kill the second wait lets the process end before QProcess
        // is destroyed.
        if (!process.waitForFinished(120'000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // What the runs said on standard error, for a failure's message.
    std::string Errors() const
    {
        QByteArray errors;
        // A file that does not exist is passed over: the second run may not have started, or the
        // test may have only one run.
        for (const QString& name : {QStringLiteral("first.err"), QStringLiteral("second.err")}) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                errors += file.readAll();
        }
        return errors.toStdString();
    }

    // The macro is a string literal joined at compile time. The single quotes keep a path with
    // spaces in one word, and they still reach the inner bash when the keyring test wraps the
    // command in double quotes.
    static QString Probe() { return QStringLiteral("'" VELMOR_PROBE_PATH "'"); }
    QString Runs() const
    {
        // "&&" skips the second run when the first fails, and the shell then returns the first
        // run's exit code, which RunShell reports as false.
        return Probe() + QStringLiteral(" http-script first.json > first.out 2>first.err && ") + Probe()
               + QStringLiteral(" http-script second.json > second.out 2>second.err");
    }

    // The token texts of a run's ops ("none" for none).
    QStringList Tokens(const QString& name) const
    {
        // An output file that cannot be opened gives "no output", which stays distinct from
        // "none", the mark of an op that ran but got no token.
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("no output")};
        QStringList tokens;
        const Json output = ParseJson(file.readAll());
        for (const Json& op : output["ops"]) {
            const Json& token = op["token"];
            tokens.append(token.is_null() ? QStringLiteral("none") : QString::fromStdString(token["header"].get<std::string>()));
        }
        return tokens;
    }

    // The files under the home folder that hold one of the secrets.
    QStringList FilesHoldingSecrets() const
    {
        QStringList found;
        // The walk starts at the home folder, not the test folder, because the probe's own output
        // in first.out prints the tokens. QDir::Hidden is needed to enter ".config".
        QDirIterator files(folder.filePath(QStringLiteral("home")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                // A plain byte search: it finds tokens written as readable text, not ones that are
                // encrypted or encoded.
                if (bytes.contains("at-secret-1") || bytes.contains("rt-secret-1"))
                    found.append(file.fileName());
            }
        }
        return found;
    }

    static inline const std::string Resource = "499b84ac-1321-427f-aa17-267ca6975798";
    QTemporaryDir folder;
};

TEST_F(EntraKeyringTest, WithoutAKeyringTheTokensStayInTheProcessAndInNoFile)
{
    // The address names a socket that nobody created, so the probe finds no session bus and with
    // it no keyring.
    const QString nowhere = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + folder.filePath(QStringLiteral("no-bus"));
    ASSERT_TRUE(RunShell(Runs(), {nowhere})) << Errors();

    // The second op gets the same token within one process, although the script holds just one
    // answer from the service.
    EXPECT_EQ(Tokens(QStringLiteral("first.out")), (QStringList{QStringLiteral("Bearer at-secret-1"), QStringLiteral("Bearer at-secret-1")}));
    EXPECT_EQ(Tokens(QStringLiteral("second.out")), QStringList{QStringLiteral("none")});
    // The account map is written even without a keyring; it holds account ids such as "u1.t1", not
    // tokens.
    EXPECT_TRUE(QFile::exists(CacheFolder() + QStringLiteral("/msal-accounts.json")));
    EXPECT_EQ(FilesHoldingSecrets(), QStringList());
}

TEST_F(EntraKeyringTest, ASecondProcessSignsInSilentlyFromTheKeyring)
{
    // Without the tools the test fails instead of being skipped, so a setup that lacks them is
    // noticed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        << "gnome-keyring is not installed: run tools/bootstrap.sh";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty());
    // A private session bus with an unlocked keyring of its own under the test's home.
    const QString session = QStringLiteral("printf velmor-test | gnome-keyring-daemon --unlock --components=secrets "
                                           ">/dev/null 2>&1 && ")
                            + Runs();
    // Both runs happen inside one bus session, since the bus ends with its command and the second
    // process must still find the keyring the first one wrote to. The double quotes hand the pipe,
    // the "&&" and the redirections to the inner bash. Dropping standard error here loses only the
    // session's own messages: the probe's go to first.err and second.err, which Errors reads.
    ASSERT_TRUE(RunShell(QStringLiteral("dbus-run-session -- bash -c \"") + session + QStringLiteral("\" 2>/dev/null")))
        << Errors();

    EXPECT_EQ(Tokens(QStringLiteral("first.out")), (QStringList{QStringLiteral("Bearer at-secret-1"), QStringLiteral("Bearer at-secret-1")}));
    // The second script has neither a browser step nor an answer from the service, so the keyring
    // is the one source left for this token.
    EXPECT_EQ(Tokens(QStringLiteral("second.out")), QStringList{QStringLiteral("Bearer at-secret-1")});
    // The keyring keeps its secrets encrypted; no file of ours holds one.
    EXPECT_EQ(FilesHoldingSecrets(), QStringList());
}

TEST_F(EntraKeyringTest, TheProbesBrowserDeclinesOrMeetsAForgedRedirectAndFilesCanBeRead)
{
    const QByteArray answer = EntraFakeAuthority::TokenAnswer(QStringLiteral("at-secret-1"), QStringLiteral("rt-secret-1"),
                                                              QStringLiteral("u1"), QStringLiteral("t1"),
                                                              QStringLiteral("ada@example.com"));
    // The capital in "One" is deliberate for the check below: the map file must hold the key as
    // "dev.azure.com/one".
    const Json get = {"credential", "get", "https://dev.azure.com/One", {{"resource", Resource}, {"interactive", true}}};
    const QString map = CacheFolder() + QStringLiteral("/msal-accounts.json");
    // Replaces the script from SetUp. The browser steps pair with the two `get` ops in order: the
    // first sign-in is denied, the second meets the forged redirect. The reads come last, once the
    // map has been written.
    Write(QStringLiteral("first.json"),
          {{"hosts", {{"login.microsoftonline.com",
                       {{{"method", "POST"}, {"target", EntraFakeAuthority::TokenTarget.toStdString()},
                         {"bodyContains", {"code=good"}}, {"body", answer.toStdString()}}}}}},
           {"entra", {{"clientId", "client-1"}, {"cacheDirectory", CacheFolder().toStdString()}}},
           {"browser", {{{"action", "deny"}}, {{"action", "forge"}, {"code", "good"}}}},
           {"ops", {get, get, {"read-file", map.toStdString()}, {"read-file", (map + QStringLiteral(".gone")).toStdString()}}}});
    const QString nowhere = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + folder.filePath(QStringLiteral("no-bus"));
    ASSERT_TRUE(RunShell(Probe() + QStringLiteral(" http-script first.json > first.out 2>first.err"), {nowhere})) << Errors();

    QFile file(folder.filePath(QStringLiteral("first.out")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json output = ParseJson(file.readAll());
    // A declined sign-in gives a null token and the script goes on to its next op.
    EXPECT_TRUE(output["ops"][0]["token"].is_null());
    EXPECT_EQ(output["ops"][1]["token"]["header"], "Bearer at-secret-1");
    EXPECT_EQ(output["ops"][2]["text"], R"({"dev.azure.com/one":"u1.t1"})");
    // Reading a file that is not there is reported as a result of its own and does not end the
    // run.
    EXPECT_EQ(output["ops"][3], Json({{"missing", true}}));
    const Json& browser = output["browser"];
    ASSERT_EQ(browser.size(), 2u);
    EXPECT_EQ(browser[0]["action"], "deny");
    EXPECT_TRUE(browser[0]["forgedStatus"].is_null());
    EXPECT_EQ(browser[1]["action"], "forge");
    // The forged redirect was turned away with 400, yet the same op holds a token above: the
    // refusal did not end the sign-in.
    EXPECT_EQ(browser[1]["forgedStatus"], 400);
    EXPECT_TRUE(QString::fromStdString(browser[1]["url"].get<std::string>())
                    .startsWith(QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize?")));
}

} // namespace
} // namespace velmor::test
