// `velmor-probe vm --settings`: the settings screen of a window made from the container
// `velmor` builds, with its settings in the temporary HOME's data folder, the real
// providers recognising account addresses and a recording account session.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Runs the probe with a script of get, set and run lines and compares its whole output. A get
// prints "name = value", while set and run print nothing of their own. Calls recorded by the
// account session and requests raised by the screen appear as extra lines at the point where they
// happen, so the expected text also fixes their order.
class SettingsProbe : public testing::Test
{
protected:
    // When this variable is set, git uses the file it names as the global configuration instead of
    // the one under HOME. Unsetting it makes the probe and the checks below share the temporary
    // HOME.
    SettingsProbe() { m_environment.Unset("GIT_CONFIG_GLOBAL"); }

    // Gives the raw text of the stored file, or an empty string when it cannot be opened.
    QString Settings() const
    {
        QFile file(m_repository.Home() + QStringLiteral("/.config/Orbesk/Velmor/settings.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TestRepository m_repository;
    test::ScopedEnvironment m_environment;
};

TEST_F(SettingsProbe, AddsAccountsByAddressSignsOutAndRaisesItsRequests)
{
    // Searching for "acc" moves from the first page to index 1, the accounts page. One address has
    // a scheme and a project, the other has neither. After the first account signs out,
    // Accounts[0] refers to the one that was second.
    const QByteArray script = "get PageTitle\nset SearchText \"acc\"\nget PageIndex\n"
                              "set NewAccountUrl \"https://dev.azure.com/contoso/Platform\"\nrun AddAccountCommand\n"
                              "set NewAccountUrl \"github.com/octo\"\nrun AddAccountCommand\n"
                              "get AccountsSummary\nget Accounts[0].Description\nget Accounts[1].Badge\n"
                              "run Accounts[0].SignOutCommand\nget AccountsSummary\nget Accounts[0].Title\n"
                              "run RunSetupCommand\nrun OpenAboutCommand\nrun CloseCommand\n";
    const test::ProbeResult result = test::RunProbe(test::ProbeWords({"vm", "--settings", "--look", "mac"}), script);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("PageTitle = \"General\"\n"
                                                               "PageIndex = 1\n"
                                                               "AccountsSummary = \"2 accounts connected\"\n"
                                                               "Accounts[0].Description = \"Azure DevOps · projects: Platform\"\n"
                                                               "Accounts[1].Badge = \"GH\"\n"
                                                               "sign-out dev.azure.com contoso\n"
                                                               "AccountsSummary = \"1 account connected\"\n"
                                                               "Accounts[0].Title = \"github.com/octo\"\n"
                                                               "SetupRequested\n"
                                                               "AboutRequested\n"
                                                               "CloseRequested\n"));
    EXPECT_EQ(result.ExitCode, 0);
    // Read after the probe has finished, so it shows what was really saved.
    const QString settings = Settings();
    EXPECT_TRUE(settings.contains(QStringLiteral("\"octo\""))) << settings.toStdString();
    // An absent file would pass this check as well; the check for octo above is what proves that
    // the file was written.
    EXPECT_FALSE(settings.contains(QStringLiteral("\"contoso\""))) << settings.toStdString();
}

TEST_F(SettingsProbe, AFailedSignOutKeepsTheAccountAndSaysWhy)
{
    // IsSigningOut is read last to show that the failure released the row.
    const QByteArray script = "set NewAccountUrl \"https://github.com/octo\"\nrun AddAccountCommand\n"
                              "run Accounts[0].SignOutCommand\nget AccountError\nget AccountsSummary\nget Accounts[0].IsSigningOut\n";
    const test::ProbeResult result =
        test::RunProbe(test::ProbeWords({"vm", "--settings", "--sign-out-fails", "The keyring is locked."}), script);
    EXPECT_EQ(result.Error, QString());
    // The sign-out line appears although the call fails, and the message given on the command line
    // comes back as the end of AccountError. The summary still counts the account.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("sign-out github.com octo\n"
                             "AccountError = \"Could not sign out of github.com/octo: The keyring is locked.\"\n"
                             "AccountsSummary = \"1 account connected\"\n"
                             "Accounts[0].IsSigningOut = false\n"));
}

TEST_F(SettingsProbe, RegistersTheProgramGivenAsGitsMergeTool)
{
    // The registration state is read on both sides of the command, so the change is known to come
    // from it. An error that is not set prints as null.
    const QByteArray script = "get IsMergetoolRegistered\nget RegisterMergetoolCommand.CanExecute\nrun RegisterMergetoolCommand\n"
                              "get IsMergetoolRegistered\nget GitError\n";
    const test::ProbeResult result = test::RunProbe(test::ProbeWords({"vm", "--settings", "--exe", "/opt/velmor/velmor"}), script);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("IsMergetoolRegistered = false\n"
                                                               "RegisterMergetoolCommand.CanExecute = true\n"
                                                               "IsMergetoolRegistered = true\n"
                                                               "GitError = null\n"));
    // Asks git itself in the same HOME, apart from what the screen claims. The output is trimmed
    // because git ends it with a newline.
    EXPECT_EQ(QString::fromUtf8(m_repository.TryGitIn(m_repository.Root(), {"config", "--global", "merge.tool"}).Output).trimmed(),
              QStringLiteral("velmor"));
    // Without --exe there is nothing to register.
    const test::ProbeResult none = test::RunProbe(test::ProbeWords({"vm", "--settings"}), "get MergetoolCommand\nget RegisterMergetoolCommand.CanExecute\n");
    // This second run shares the HOME in which merge.tool is already velmor, so the null command
    // comes from the missing option and not from an empty configuration.
    EXPECT_EQ(QString::fromUtf8(none.Output), QStringLiteral("MergetoolCommand = null\nRegisterMergetoolCommand.CanExecute = false\n"));
}

} // namespace
} // namespace velmor
