// `velmor-probe vm --setup`: the setup wizard driven through the real executable, with
// its settings in the temporary HOME's data folder and fake account directories.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Gives each test a repository and home folder of its own, which the probe and the checks share.
// Settings and git configuration are read from there after the probe has ended.
class SetupProbe : public testing::Test
{
protected:
    // When this variable is set, git uses the file it names as the global configuration. Without
    // it, git falls back to the one in the home folder, where the tests look for what the probe
    // wrote.
    SetupProbe() { m_environment.Unset("GIT_CONFIG_GLOBAL"); }

    // Returns the path to hand to --accounts. The file is closed when the function returns, so its
    // content is complete before the probe starts. A failed open is only recorded with
    // EXPECT_TRUE, since gtest's ASSERT macros cannot be used in a function that returns a value.
    QString WriteAccounts(const QByteArray& json) const
    {
        const QString path = m_repository.Root() + QStringLiteral("/accounts.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }
    // Yields an empty text if the file cannot be opened. A check that something is absent would
    // then pass by itself, so it needs a check beside it that something is present.
    QString Settings() const
    {
        QFile file(m_repository.Home() + QStringLiteral("/.config/Orbesk/Velmor/settings.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TestRepository m_repository;
    test::ScopedEnvironment m_environment;
};

TEST_F(SetupProbe, SearchesQuietlyThenWithASignInAndSavesTheChosenAccounts)
{
    // Each service has a list of replies that is used from the front. GitHub first refuses and
    // then signs in, while Azure DevOps answers after one second of the probe's clock.
    const QString accounts = WriteAccounts(R"({
        "azure-devops": [{"signedInAs": "Ada T", "accounts": [{"Host": "dev.azure.com", "Organization": "contoso"}], "delay": "1s"}],
        "github": [{"failure": {"kind": "SignInRequired", "message": "Sign in first."}},
                   {"signedInAs": "ada", "accounts": [{"Host": "github.com", "Organization": "octo"},
                                                      {"Host": "github.com", "Organization": "widgets"}]}]})");
    // Only the get and discoveries lines and the end of the wizard print something. Each
    // discoveries line reports the searches since the previous one, so the second prints just the
    // GitHub search that may prompt. Unticking account 0 drops "octo", which leaves "contoso" and
    // "widgets" and gives the note "2 connected".
    const QByteArray script = "get Kicker\nget MergetoolStatus\nrun NextCommand\nget Kicker\nget AzureDevOpsAccounts.ButtonLabel\n"
                              "advance 1s\ndiscoveries\nget AzureDevOpsAccounts.Subtitle\nget GitHubAccounts.Subtitle\n"
                              "run GitHubAccounts.FindCommand\ndiscoveries\nget GitHubAccounts.Subtitle\n"
                              "set GitHubAccounts.Accounts[0].IsChecked false\nrun NextCommand\nget Step\nget StepItems[1].Note\n"
                              "get Summary[0].Value\nrun SkipCommand\n";
    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("vm"), QStringLiteral("--setup"), QStringLiteral("--accounts"), accounts, QStringLiteral("--now"),
         QStringLiteral("2026-12-17T10:00:00Z")},
        script);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("Kicker = \"Step 1 of 5\"\n"
                             "MergetoolStatus = \"No mergetool is set, so git mergetool asks which tool to use.\"\n"
                             "Kicker = \"Step 2 of 5\"\n"
                             "AzureDevOpsAccounts.ButtonLabel = \"Looking…\"\n"
                             "discover azure-devops suppressed\n"
                             "discover github suppressed\n"
                             "AzureDevOpsAccounts.Subtitle = \"Signed in as Ada T\"\n"
                             "GitHubAccounts.Subtitle = \"No GitHub sign-in was found. Clone a repository with Git Credential Manager, "
                             "or run gh auth login, then sign in.\"\n"
                             "discover github prompts\n"
                             "GitHubAccounts.Subtitle = \"Signed in as ada\"\n"
                             "Step = 4\n"
                             "StepItems[1].Note = \"2 connected\"\n"
                             "Summary[0].Value = \"contoso · widgets\"\n"
                             "Finished OpensInbox=false\n"));
    EXPECT_EQ(result.ExitCode, 0);
    const QString settings = Settings();
    // The clock starts at 10:00:00 through --now and the script advances it by one second, hence
    // 10:00:01. Skipping counts as completing the setup.
    EXPECT_TRUE(settings.contains(QStringLiteral("\"setupCompletedAt\": \"2026-12-17T10:00:01"))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("\"contoso\""))) << settings.toStdString();
    EXPECT_FALSE(settings.contains(QStringLiteral("\"octo\""))) << settings.toStdString();
    // git exits with an error when asked for a key that is not set, so this goes through TryGitIn
    // and looks at the output alone.
    EXPECT_EQ(m_repository.TryGitIn(m_repository.Root(), {"config", "--global", "merge.tool"}).Output, QByteArray())
        << "skipped from the git step";
}

TEST_F(SetupProbe, TheGitStepRegistersTheProgramGivenAndOpenInboxFinishes)
{
    // No file is created at this path: registering only needs its text. It lies in the test's own
    // folder, so the command checked at the end can only have come from --exe.
    const QString exe = m_repository.Root() + QStringLiteral("/bin/velmor");
    // Turning the link off leaves the merge tool as the only thing step 4 writes. Continuing from
    // step 7 ends the wizard with OpensInbox=true, in contrast to skipping, which ends it with
    // false.
    const QByteArray script = "set AddToPath false\ncall GoTo 4\nget GitConfigLabel\nrun NextCommand\nget Step\nget GitConfigPreview\n"
                              "call GoTo 7\nget Summary[1].Value\nrun NextCommand\n";
    const test::ProbeResult result = test::RunProbe({QStringLiteral("vm"), QStringLiteral("--setup"), QStringLiteral("--exe"), exe}, script);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("GitConfigLabel = \"Added to your global .gitconfig\"\nStep = 5\n"
                             "GitConfigPreview = \"# Nothing will be written to your .gitconfig\"\n"
                             "Summary[1].Value = \"mergetool\"\nFinished OpensInbox=true\n"));
    EXPECT_EQ(m_repository.GitIn(m_repository.Root(), {"config", "--global", "mergetool.velmor.cmd"}),
              QStringLiteral("\"%1\" merge \"$BASE\" \"$LOCAL\" \"$REMOTE\" \"$MERGED\"").arg(exe));
}

} // namespace
} // namespace velmor
