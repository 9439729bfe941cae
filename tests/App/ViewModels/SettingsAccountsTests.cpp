/*
 * Drives the accounts and git integration parts of the settings screen from typed text to what
 * ends up on disk. Each test builds a SettingsHarness, usually with seeded accounts, acts through
 * a setter, command or task, and compares the screen with the settings read back from the file or
 * with git's own global configuration. Work started by a setter or by Execute finishes on the
 * event loop, so Settle has to run before its outcome is read, while the Async methods return a
 * task that is awaited. Failure cases also check that the screen recovers: an error goes away
 * after the next success, and what was typed or loaded stays.
 */
#include "SettingsTestSupport.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/AccountItemViewModel.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/ScopedEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::SettingsHarness;

// The tests compare this sentence as a whole, so a change to the screen's wording has to be made
// here too. The adjacent literals join into one string without a line break.
const QString NoAccountSentence = QStringLiteral(
    "Enter an Azure DevOps organization or project URL, such as https://dev.azure.com/example-org/Platform, or a GitHub owner "
    "or repository URL, such as https://github.com/example-org. For GitHub Enterprise Server, add its host below first.");

// Leaving out the projects gives an empty list, which the rows show as "all projects". The text is
// decoded as Latin-1, so keep it to plain ASCII.
ProviderAccount Account(const char* provider, const char* host, const char* organization, QStringList projects = {})
{
    return {QLatin1String(provider), QLatin1String(host), QLatin1String(organization), std::move(projects)};
}

// Looks a row up by its current place, so the same index can name another account later: once
// contoso is signed out, index 0 is octo.
AccountItemViewModel* Row(SettingsViewModel& screen, int index)
{
    return screen.Accounts()->At<AccountItemViewModel>(index);
}

// Flattens each account to "organization:project+project" so that one comparison checks number,
// order, spelling and projects together. An account without projects ends in the colon, as in
// "contoso:". Provider and host are left out, so a test that cares about them has to check them
// separately.
QStringList Organizations(const QList<ProviderAccount>& accounts)
{
    QStringList names;
    for (const ProviderAccount& account : accounts)
        names.append(account.Organization + QLatin1Char(':') + account.Projects.join(QLatin1Char('+')));
    return names;
}

TEST(SettingsAccountsTests, RowsShowTheirAccount)
{
    struct Expected
    {
        const char* badge;
        bool azure;
        const char* title;
        const char* description;
    };
    // The harness has fakes for the ids "azure-devops" and "github", both shown as "Fake", and
    // none for "bitbucket". The second host already carries the organization, in another case, and
    // its title is expected to be the host alone.
    SettingsHarness harness(PlatformStyle::Windows, [](AppSettings& settings) {
        settings.Accounts = {Account("azure-devops", "dev.azure.com", "contoso", {"Platform", "Mobile"}),
                             Account("azure-devops", "Contoso.visualstudio.com", "contoso"),
                             Account("github", "github.com", "octo"), Account("bitbucket", "bitbucket.org", "team")};
    });
    SettingsViewModel& screen = harness.Open();
    const Expected expected[] = {
        {"AZ", true, "dev.azure.com/contoso", "Fake · projects: Platform, Mobile"},
        {"AZ", true, "Contoso.visualstudio.com", "Fake · all projects"},
        {"GH", false, "github.com/octo", "Fake · all projects"},
        {"BI", false, "bitbucket.org/team", "bitbucket · all projects"}, // no such provider: its id names it
    };
    // An assertion that ends the test, because the loop below dereferences four rows.
    ASSERT_EQ(screen.Accounts()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const AccountItemViewModel& row = *Row(screen, i);
        EXPECT_EQ(row.Badge(), QLatin1String(expected[i].badge));
        EXPECT_EQ(row.IsAzureDevOps(), expected[i].azure);
        EXPECT_EQ(row.Title(), QLatin1String(expected[i].title));
        // The middle dot takes two bytes in UTF-8, so this column needs fromUtf8; QLatin1String
        // would turn it into two characters.
        EXPECT_EQ(row.Description(), QString::fromUtf8(expected[i].description));
    }
    EXPECT_EQ(Row(screen, 0)->ProjectsText(), QStringLiteral("Platform, Mobile"));
    EXPECT_EQ(screen.AccountsSummary(), QStringLiteral("4 accounts connected"));
}

TEST(SettingsAccountsTests, AddingAnAddressAddsItsAccountOrMergesItsProject)
{
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    EXPECT_EQ(screen.AccountsSummary(), QStringLiteral("No accounts yet"));
    EXPECT_FALSE(screen.AddAccountCommand()->CanExecute());
    // An address of blanks counts as none, so the command stays disabled.
    screen.SetNewAccountUrl(QStringLiteral("   "));
    EXPECT_FALSE(screen.AddAccountCommand()->CanExecute());

    screen.SetNewAccountUrl(QStringLiteral("fake.test/contoso"));
    ASSERT_TRUE(screen.AddAccountCommand()->CanExecute());
    screen.AddAccountCommand()->Execute();
    // Execute hands back no task to wait for, so the event loop has to run until the account is
    // stored.
    SettingsHarness::Settle();
    // A successful add empties the box; a refused address stays in it, as the next test checks.
    EXPECT_EQ(screen.NewAccountUrl(), QString());
    EXPECT_EQ(screen.AccountsSummary(), QStringLiteral("1 account connected"));
    EXPECT_EQ(Organizations(harness.Stored().Accounts), QStringList({"contoso:"}));

    // The same organisation again with a project: one account, which takes the project.
    harness.WriteStored([](AppSettings& settings) { settings.Theme = ThemePreference::Light; });
    // The organization is matched ignoring case and keeps its first spelling, so "contoso:"
    // becomes "contoso:Platform" rather than a second account for CONTOSO.
    screen.SetNewAccountUrl(QStringLiteral("https://fake.test/CONTOSO/Platform"));
    Await(screen.AddAccountAsync());
    EXPECT_EQ(Organizations(harness.Stored().Accounts), QStringList({"contoso:Platform"}));
    // The light theme was written behind the window's back after it had loaded. It survives only
    // if adding the project changes the settings as they now stand in the file, not the window's
    // older copy.
    EXPECT_EQ(harness.Stored().Theme, ThemePreference::Light);
    ASSERT_EQ(screen.Accounts()->Count(), 1);
    EXPECT_EQ(Row(screen, 0)->Description(), QStringLiteral("Fake · projects: Platform"));
}

TEST(SettingsAccountsTests, AnAddressNoProviderRecognisesIsKeptWithTheSentence)
{
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    for (const char* typed : {"https://example.com/someone", "not a url"}) {
        SCOPED_TRACE(typed);
        screen.SetNewAccountUrl(QLatin1String(typed));
        Await(screen.AddAccountAsync());
        EXPECT_EQ(screen.AccountError(), NoAccountSentence);
        EXPECT_EQ(screen.NewAccountUrl(), QLatin1String(typed));
    }
    // Neither refused address may reach the store, not even as a write of unchanged settings.
    EXPECT_EQ(harness.Store->Updates, 0);
    screen.SetNewAccountUrl(QStringLiteral("https://fake.test/contoso"));
    Await(screen.AddAccountAsync());
    // The next address that is recognised clears the error left by the refused ones.
    EXPECT_EQ(screen.AccountError(), std::nullopt);
}

TEST(SettingsAccountsTests, EditedProjectsReplaceTheAccountsProjectsOnce)
{
    SettingsHarness harness(PlatformStyle::Windows, [](AppSettings& settings) {
        // The second account is there to show that editing the first one leaves its neighbour
        // alone.
        settings.Accounts = {Account("fake", "fake.test", "contoso", {"Old"}), Account("fake", "fake.test", "fabrikam")};
    });
    SettingsViewModel& screen = harness.Open();
    AccountItemViewModel& row = *Row(screen, 0);
    QStringList announced;
    QObject::connect(&row, &ObservableObject::PropertyChanged, [&announced](const QString& name) { announced.append(name); });
    // The text is split at commas, trimmed, and rid of empty entries and of repeats that differ
    // only in case, where the first spelling wins. The five pieces " Mobile", " platform", "",
    // "Platform " and "" therefore leave Mobile and platform.
    row.SetProjectsText(QStringLiteral(" Mobile, platform,,Platform ,"));
    SettingsHarness::Settle();
    EXPECT_EQ(Organizations(harness.Stored().Accounts), QStringList({"contoso:Mobile+platform", "fabrikam:"}));
    EXPECT_EQ(row.Description(), QStringLiteral("Fake · projects: Mobile, platform"));
    // The exact list fixes the order and also rules out a second round of notifications when the
    // stored settings come back to the row.
    EXPECT_EQ(announced, QStringList({"ProjectsText", "Account", "Description"}));
    // The same list written another way changes nothing.
    row.SetProjectsText(QStringLiteral("Mobile,platform"));
    SettingsHarness::Settle();
    // The one update is that of the first edit.
    EXPECT_EQ(harness.Store->Updates, 1);
}

TEST(SettingsAccountsTests, SigningOutRemovesTheAccountOnlyWhenTheSessionSignedOut)
{
    SettingsHarness harness(PlatformStyle::Windows, [](AppSettings& settings) {
        settings.Accounts = {Account("azure-devops", "dev.azure.com", "contoso"), Account("github", "github.com", "octo")};
    });
    SettingsViewModel& screen = harness.Open();
    AccountItemViewModel* contoso = Row(screen, 0);

    harness.Session->FailWith = QStringLiteral("The keyring is locked.");
    contoso->SignOutCommand()->Execute();
    // Checked before the event loop runs: Execute marks the row as busy at once and disables its
    // command, so a second click cannot start another sign-out while the first is under way.
    EXPECT_TRUE(contoso->IsSigningOut());
    EXPECT_FALSE(contoso->SignOutCommand()->CanExecute());
    SettingsHarness::Settle();
    EXPECT_EQ(screen.AccountError(), QStringLiteral("Could not sign out of dev.azure.com/contoso: The keyring is locked."));
    // A failure has to release the row again, or the user could not retry. The account stays in
    // the list and nothing is written.
    EXPECT_FALSE(contoso->IsSigningOut());
    EXPECT_TRUE(contoso->SignOutCommand()->CanExecute());
    EXPECT_EQ(screen.Accounts()->Count(), 2);
    EXPECT_EQ(harness.Store->Updates, 0);

    // Without a failure message the fake session succeeds, so the same row can be tried again.
    harness.Session->FailWith.reset();
    contoso->SignOutCommand()->Execute();
    SettingsHarness::Settle();
    // The session records the failed attempt too, hence two equal entries.
    EXPECT_EQ(harness.Session->Calls, QStringList({"sign-out dev.azure.com contoso", "sign-out dev.azure.com contoso"}));
    EXPECT_EQ(screen.AccountError(), std::nullopt);
    EXPECT_EQ(Organizations(harness.Stored().Accounts), QStringList({"octo:"}));
    // The contoso row has left the list, so the remaining account is looked up afresh instead of
    // through the old pointer.
    ASSERT_EQ(screen.Accounts()->Count(), 1);
    EXPECT_EQ(Row(screen, 0)->Title(), QStringLiteral("github.com/octo"));
    EXPECT_EQ(screen.AccountsSummary(), QStringLiteral("1 account connected"));
}

TEST(SettingsAccountsTests, WithoutASessionSigningOutOnlyForgetsTheAccount)
{
    SettingsHarness harness(PlatformStyle::Windows, [](AppSettings& settings) {
        // The false below makes the harness pass the window a null session.
        settings.Accounts = {Account("github", "github.com", "octo")};
    }, false);
    SettingsViewModel& screen = harness.Open();
    Await(screen.SignOutAsync(Row(screen, 0)));
    SettingsHarness::Settle();
    EXPECT_TRUE(harness.Stored().Accounts.isEmpty());
    EXPECT_EQ(screen.Accounts()->Count(), 0);
    // The harness still owns a session object although the window was not given it, so its empty
    // call list can be checked.
    EXPECT_TRUE(harness.Session->Calls.isEmpty());
}

TEST(SettingsAccountsTests, LoadingReadsTheUserNameAndTheMergeToolThenRegistrationWritesIt)
{
    SettingsHarness harness;
    // Has to come before Open, since loading the screen is what reads the name. The padding shows
    // that the name is trimmed.
    harness.Repository.GitIn(harness.Repository.Root(), {"config", "--global", "user.name", "  Ada Lovelace  "});
    SettingsViewModel& screen = harness.Open();
    EXPECT_EQ(screen.UserName(), QStringLiteral("Ada Lovelace"));
    EXPECT_FALSE(screen.IsMergetoolRegistered());
    EXPECT_NE(screen.MergetoolStatus(), QStringLiteral("Checking git's configuration…"));
    // The command is dereferenced further down, so the test ends here if there is none.
    ASSERT_TRUE(screen.MergetoolCommand().has_value());
    ASSERT_TRUE(screen.RegisterMergetoolCommand()->CanExecute());

    Await(screen.RegisterMergetoolAsync());
    EXPECT_EQ(harness.GlobalGit("merge.tool"), QStringLiteral("velmor"));
    // Git must hold exactly the command the screen shows, quoting included.
    EXPECT_EQ(harness.GlobalGit("mergetool.velmor.cmd"), *screen.MergetoolCommand());
    EXPECT_EQ(harness.GlobalGit("mergetool.velmor.trustExitCode"), QStringLiteral("true"));
    EXPECT_TRUE(screen.IsMergetoolRegistered());
    EXPECT_EQ(screen.GitError(), std::nullopt);
}

TEST(SettingsAccountsTests, WithoutGitTheErrorShowsAndWhatWasReadStays)
{
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    // Taken while git can still be found, so it holds what the first load read.
    const QString userName = screen.UserName();
    QTemporaryDir empty;
    test::ScopedEnvironment environment;
    // With an empty folder as the whole PATH, no git program can be found from here on. Loading
    // must report that and still keep the earlier user name.
    environment.Set("PATH", empty.path());
    Await(screen.LoadAsync());
    ASSERT_TRUE(screen.GitError().has_value());
    EXPECT_FALSE(screen.GitError()->isEmpty());
    EXPECT_EQ(screen.UserName(), userName);
    Await(screen.RegisterMergetoolAsync());
    EXPECT_FALSE(screen.IsMergetoolRegistered());
}

TEST(SettingsAccountsTests, WithoutAnExecutableThereIsNothingToRegister)
{
    SettingsHarness harness;
    // Built by hand because the harness has no switch for the executable, which is the final
    // nullopt. Settings come from defaults and writes go nowhere. The screen is declared after the
    // harness and so is destroyed first, while the window that supplies the locator and git
    // configuration still exists.
    auto screen = std::make_unique<SettingsViewModel>([] { return AppSettings::Default(); },
                                                      [](SettingsChange) -> QCoro::Task<> { co_return; }, harness.Window->Locator(),
                                                      harness.Window->GitConfig(), nullptr, PlatformStyle::Windows, std::nullopt);
    EXPECT_EQ(screen->MergetoolCommand(), std::nullopt);
    EXPECT_FALSE(screen->RegisterMergetoolCommand()->CanExecute());
    // LoadAsync has not been called here, so the initial status is still showing.
    EXPECT_EQ(screen->MergetoolStatus(), QStringLiteral("Checking git's configuration…"));
}

} // namespace
} // namespace velmor
