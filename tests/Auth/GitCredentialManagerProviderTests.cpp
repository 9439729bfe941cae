/*
 * Checks how a credential request becomes the text that git reads, how the answer becomes a token,
 * and in which environment the run takes place. The first two tests call the static Describe and
 * Parse alone. The others run real git with a shell helper that logs its runs and prints the
 * answer file for "get". A test sets the answer and the git configuration first, calls the
 * provider, then reads the log with Runs. The log only grows, so the tests that loop over rows
 * delete it before each row.
 */
#include "Auth/GitCredentialManagerProvider.h"
#include "Auth/ToolProcessRunner.h"
#include "Foundation/TimeProvider.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

CredentialRequest ManagerRequest(const char* remote, bool interactive = false)
{
    return CredentialRequest{.Remote = QUrl(QString::fromLatin1(remote)), .AllowInteractive = interactive};
}

TEST(GitCredentialManagerProviderTests, DescribeWritesProtocolHostAndTheFirstPathSegment)
{
    struct Row
    {
        const char* remote;
        const char* description;
    };
    // Only the first segment of the path is kept: /organisation/project gives path=organisation,
    // while "/" or no path gives no path line. The port stays when it is not the scheme's default,
    // so 8443 is written for https and 80 is dropped for http. Escapes are passed on undecoded, as
    // my%20org shows.
    const Row rows[] = {
        {"https://ghe.example:8443/organisation/project", "protocol=https\nhost=ghe.example:8443\npath=organisation\n"},
        {"https://github.com/", "protocol=https\nhost=github.com\n"},
        {"https://github.com", "protocol=https\nhost=github.com\n"},
        {"http://tfs.example:80/Collection/", "protocol=http\nhost=tfs.example\npath=Collection\n"},
        {"https://dev.azure.com/my%20org", "protocol=https\nhost=dev.azure.com\npath=my%20org\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.remote);
        EXPECT_EQ(GitCredentialManagerProvider::Describe(ManagerRequest(row.remote)), QString::fromLatin1(row.description));
    }
}

TEST(GitCredentialManagerProviderTests, ParseReadsNameValueLines)
{
    struct Row
    {
        const char* name;
        const char* output;
        QHash<QString, QString> fields;
    };
    // A line is split at its first equals sign, so password=a=b== has the value a=b==. The last
    // line counts even without a line feed after it. "password=" gives an entry with an empty
    // value, which the comparison tells apart from having no entry.
    const Row rows[] = {
        {"Line feeds", "username=u\npassword=p\n", {{"username", "u"}, {"password", "p"}}},
        {"Carriage returns and blank lines", "username=u\r\n\r\npassword=p\r\n", {{"username", "u"}, {"password", "p"}}},
        {"An equals sign inside the value", "password=a=b==\n", {{"password", "a=b=="}}},
        {"Lines without a name or without =", "=orphan\nnoequals\npassword=p", {{"password", "p"}}},
        {"The later of two values wins", "password=old\npassword=new\n", {{"password", "new"}}},
        {"Names keep their letter case", "Password=P\npassword=p\n", {{"Password", "P"}, {"password", "p"}}},
        {"An empty value", "password=\n", {{"password", ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitCredentialManagerProvider::Parse(QString::fromLatin1(row.output)), row.fields);
    }
}

// One run of the logging helper: its arguments, working folder, the variables that govern
// prompting, and the lines git wrote to it.
struct HelperRun
{
    // The words git put after the script's path, which name the operation, such as get or erase.
    QString Arguments;
    QString Folder;
    // NAME=value pairs in the fixed order the script prints. An unset variable shows as (unset),
    // one set to the empty text shows nothing after its equals sign.
    QString Environment;
    QStringList Input;
};

// Real git with a temporary HOME whose global configuration names a logging credential
// helper. The helper answers "get" with the text of the answer file.
class GitCredentialHelperTest : public testing::Test
{
protected:
    GitCredentialHelperTest()
    {
        // The interactive run is expected to show GIT_ASKPASS=(unset), so a value inherited from
        // the desktop would fail it. Either program could also answer in the helper's place.
        environment.Unset("GIT_ASKPASS");
        environment.Unset("SSH_ASKPASS");
        const QString root = repository.Root();
        // The braces group one run's output in the order Runs expects: arguments, folder,
        // environment, standard input, END. ${NAME-(unset)} has no colon, so it replaces only an
        // unset variable and leaves an empty one empty; the tests depend on that difference. The
        // answer is printed outside the braces, so it goes to git and not into the log.
        const QByteArray script = "#!/bin/sh\n"
                                  "{\n"
                                  "  echo \"$*\"\n"
                                  "  pwd\n"
                                  "  echo \"GCM_INTERACTIVE=${GCM_INTERACTIVE-(unset)} GIT_TERMINAL_PROMPT=${GIT_TERMINAL_PROMPT-(unset)}"
                                  " GIT_ASKPASS=${GIT_ASKPASS-(unset)} GIT_DIR=${GIT_DIR-(unset)}\"\n"
                                  "  cat\n"
                                  "  echo END\n"
                                  "} >> '" + root.toUtf8() + "/helper.log'\n"
                                  "if [ \"$1\" = get ] && [ -f '" + root.toUtf8() + "/answer' ]; then cat '" + root.toUtf8() + "/answer'; fi\n";
        test::TestRepository::WriteScript(root + QStringLiteral("/helper.sh"), script);
        // Git runs a helper given as an absolute path as it stands; a bare name would be looked up
        // as git-credential-NAME.
        repository.Git({QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("credential.helper"),
                        root + QStringLiteral("/helper.sh")});
    }

    // Replaces the whole file, so a shorter answer leaves nothing of an earlier one behind.
    void Answer(const QByteArray& text) const
    {
        QFile file(repository.Root() + QStringLiteral("/answer"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Both values are written out because the global configuration outlives a table row: a true
    // left in place would also hold for the rows after it.
    void UseHttpPath(bool use = true) const
    {
        repository.Git({QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("credential.useHttpPath"),
                        use ? QStringLiteral("true") : QStringLiteral("false")});
    }

    // Gives the logged runs from oldest to newest, or none when the helper has not run and the log
    // is missing.
    std::vector<HelperRun> Runs() const
    {
        QFile file(repository.Root() + QStringLiteral("/helper.log"));
        std::vector<HelperRun> runs;
        if (!file.open(QIODevice::ReadOnly))
            return runs;
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // A complete run takes at least four lines, the three leading ones and END. The log ends
        // with a line feed, so after the last run the split leaves one empty string, and a size of
        // 1 ends the loop.
        while (lines.size() >= 4) {
            // A braced list is evaluated from left to right, so the three takeFirst calls fill the
            // fields in the order of the log. As arguments of an ordinary function call they could
            // run in any order.
            HelperRun run{lines.takeFirst(), lines.takeFirst(), lines.takeFirst(), {}};
            while (!lines.isEmpty() && lines.first() != QLatin1String("END"))
                run.Input.append(lines.takeFirst());
            // Takes END away, so that the next round starts at the arguments of the following run.
            lines.removeFirst();
            runs.push_back(run);
        }
        return runs;
    }

    std::optional<AccessToken> Fill(const CredentialRequest& request) { return Await(provider.TryGetAsync(request, {})); }

    test::TestRepository repository;
    test::ScopedEnvironment environment;
    GitCredentialManagerProvider provider{std::make_shared<ToolProcessRunner>(TimeProvider::System())};
};

TEST_F(GitCredentialHelperTest, FillSendsTheDescriptionAndTakesThePassword)
{
    // A JSON Web Token whose payload is {"exp":1800000000}.
    const QString jwt = QStringLiteral("eyJhbGciOiJub25lIn0.eyJleHAiOjE4MDAwMDAwMDB9.c2ln");
    struct Row
    {
        const char* name;
        const char* remote;
        bool useHttpPath;
        QByteArray answer;
        QStringList input;
        std::optional<AccessToken> token;
    };
    const QString source = QStringLiteral("Git Credential Manager");
    // The input column holds what git hands to the helper, not what Describe wrote. For
    // /org/project Describe gives path=org in both Azure rows, and git passes it on only when
    // credential.useHttpPath is true. The password's form decides the scheme: ghp_x is Basic
    // without an expiry, while the token with three parts is Bearer and takes its expiry from exp.
    const Row rows[] = {
        {"A root remote has no path; a plain password is Basic", "https://github.com/", false, "username=u\npassword=ghp_x\n",
         {"protocol=https", "host=github.com"}, AccessToken{"ghp_x", AccessTokenScheme::Basic, std::nullopt, source}},
        {"Git drops the path without useHttpPath", "https://dev.azure.com/org/project", false, "username=u\npassword=p\n",
         {"protocol=https", "host=dev.azure.com"}, AccessToken{"p", AccessTokenScheme::Basic, std::nullopt, source}},
        {"The path goes to the helper under useHttpPath", "https://dev.azure.com/org/project", true, "username=u\npassword=p\n",
         {"protocol=https", "host=dev.azure.com", "path=org"}, AccessToken{"p", AccessTokenScheme::Basic, std::nullopt, source}},
        {"A non-default port is part of the host", "https://ghe.example:8443/org", false, "username=u\npassword=p\n",
         {"protocol=https", "host=ghe.example:8443"}, AccessToken{"p", AccessTokenScheme::Basic, std::nullopt, source}},
        {"Carriage returns end the helper's lines", "https://github.com/", false, "username=u\r\npassword=crlf\r\n",
         {"protocol=https", "host=github.com"}, AccessToken{"crlf", AccessTokenScheme::Basic, std::nullopt, source}},
        {"An equals sign inside the password stays", "https://github.com/", false, "username=u\npassword=a=b==\n",
         {"protocol=https", "host=github.com"}, AccessToken{"a=b==", AccessTokenScheme::Basic, std::nullopt, source}},
        {"A JSON Web Token is Bearer with its expiry", "https://github.com/", false, "username=u\npassword=" + jwt.toLatin1() + "\n",
         {"protocol=https", "host=github.com"},
         AccessToken{jwt, AccessTokenScheme::Bearer, TimePoint::FromUnixSeconds(1'800'000'000), source}},
        {"No password is no token", "https://github.com/", false, "username=u\n", {"protocol=https", "host=github.com"},
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, runs[0] would still be the run of the first row.
        QFile::remove(repository.Root() + QStringLiteral("/helper.log"));
        UseHttpPath(row.useHttpPath);
        Answer(row.answer);
        EXPECT_EQ(Fill(ManagerRequest(row.remote)), row.token);
        const std::vector<HelperRun> runs = Runs();
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs[0].Arguments, QStringLiteral("get"));
        EXPECT_EQ(runs[0].Input, row.input);
    }
}

TEST_F(GitCredentialHelperTest, TheHelperRunsInTheRootFolderWithTheFixedEnvironment)
{
    struct Row
    {
        bool interactive;
        const char* environment;
    };
    // GIT_TERMINAL_PROMPT=0 holds in both modes, since git would otherwise ask on the terminal and
    // wait there. The modes differ in what may open a window: GCM_INTERACTIVE, and whether
    // GIT_ASKPASS is emptied or left alone.
    const Row rows[] = {
        {false, "GCM_INTERACTIVE=never GIT_TERMINAL_PROMPT=0 GIT_ASKPASS= GIT_DIR=(unset)"},
        {true, "GCM_INTERACTIVE=auto GIT_TERMINAL_PROMPT=0 GIT_ASKPASS=(unset) GIT_DIR=(unset)"},
    };
    Answer("username=u\npassword=p\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.interactive ? "interactive" : "silent");
        QFile::remove(repository.Root() + QStringLiteral("/helper.log"));
        {
            // A variable inherited from a git hook must not aim the run at a repository.
            test::ScopedEnvironment inherited;
            // The variable is set in the test's own process and points at a real repository, so
            // (unset) in the log shows that it was removed on the way to the helper.
            inherited.Set("GIT_DIR", repository.Path() + QStringLiteral("/.git"));
            ASSERT_TRUE(Fill(ManagerRequest("https://github.com/", row.interactive)));
        }
        const std::vector<HelperRun> runs = Runs();
        ASSERT_EQ(runs.size(), 1u);
        // Git searches for a repository from the working folder upwards. Starting at the root
        // keeps it from picking up the local configuration of a repository that the test happens
        // to run in.
        EXPECT_EQ(runs[0].Folder, QStringLiteral("/"));
        EXPECT_EQ(runs[0].Environment, QString::fromLatin1(row.environment));
    }
}

TEST_F(GitCredentialHelperTest, RejectSendsThePasswordAndSignOutDoesNot)
{
    // Without this setting git would drop path=org, and the inputs checked below would not show
    // which organisation is meant.
    UseHttpPath();
    const CredentialRequest request = ManagerRequest("https://dev.azure.com/org/project");
    const AccessToken token{QStringLiteral("refused"), AccessTokenScheme::Basic, std::nullopt, provider.Name()};
    // The three calls share one log, so runs[0] to runs[2] follow their order.
    Await(provider.RejectAsync(request, token, {}));
    Await(provider.SignOutAsync(QUrl(QStringLiteral("https://dev.azure.com/org")), {}));
    Await(provider.SignOutAsync(QUrl(QStringLiteral("https://ghe.example:8443/")), {}));

    const std::vector<HelperRun> runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    const QString silent = QStringLiteral("GCM_INTERACTIVE=never GIT_TERMINAL_PROMPT=0 GIT_ASKPASS= GIT_DIR=(unset)");
    EXPECT_EQ(runs[0].Arguments, QStringLiteral("erase"));
    EXPECT_EQ(runs[0].Environment, silent);
    // The refused password follows the description as a last line. A sign-out has no token to
    // send, so its input is the description alone, and the remote without a path segment in
    // runs[2] gives just two lines.
    EXPECT_EQ(runs[0].Input, QStringList({"protocol=https", "host=dev.azure.com", "path=org", "password=refused"}));
    EXPECT_EQ(runs[1].Arguments, QStringLiteral("erase"));
    EXPECT_EQ(runs[1].Environment, silent);
    EXPECT_EQ(runs[1].Input, QStringList({"protocol=https", "host=dev.azure.com", "path=org"}));
    EXPECT_EQ(runs[2].Input, QStringList({"protocol=https", "host=ghe.example:8443"}));
}

TEST_F(GitCredentialHelperTest, AnAskpassProgramRunsOnlyForAnInteractiveRequest)
{
    // The helper knows nothing, so git asks for a user name and a password; an askpass
    // program from the desktop's environment would answer both.
    const QString askpassLog = repository.Root() + QStringLiteral("/askpass.log");
    test::TestRepository::WriteScript(repository.Root() + QStringLiteral("/askpass.sh"),
                                      "#!/bin/sh\necho \"$*\" >> '" + askpassLog.toUtf8() + "'\necho prompted\n");
    // Git turns to SSH_ASKPASS only while GIT_ASKPASS is unset. The empty GIT_ASKPASS of a silent
    // run therefore blocks this script, and an interactive run reaches it.
    environment.Set("SSH_ASKPASS", repository.Root() + QStringLiteral("/askpass.sh"));
    Answer({});

    // The silent request has to come first: the askpass log is not deleted in between, so its
    // absence proves something only before the interactive run.
    EXPECT_EQ(Fill(ManagerRequest("https://github.com/", false)), std::nullopt);
    EXPECT_FALSE(QFile::exists(askpassLog));

    const std::optional<AccessToken> prompted = Fill(ManagerRequest("https://github.com/", true));
    ASSERT_TRUE(prompted);
    // The script prints the same word for each question, so the password is "prompted" just as the
    // user name is.
    EXPECT_EQ(prompted->Value, QStringLiteral("prompted"));
    EXPECT_TRUE(QFile::exists(askpassLog));
}

} // namespace
} // namespace velmor
