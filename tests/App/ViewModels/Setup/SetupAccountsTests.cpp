/*
 * Drives the accounts and agents steps of the setup wizard through its view models and compares
 * what they show with what reaches the settings store and the home folder. Except for the check of
 * the example addresses, the tests set up a SetupHarness first, with scripted directory replies or
 * files in its home, and then ask it for a wizard. Searches run asynchronously on the harness's
 * clock, so a test has to await a call, or advance the time and settle, before it looks at
 * results. The directories record how each search was started, which is how quiet searches are
 * told apart from those behind the "Sign in" button.
 */
#include "SetupTestSupport.h"

#include "App/Agents/SkillInstaller.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/Setup/SetupAgent.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "App/ViewModels/Setup/SetupServiceAccounts.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"
#include "Providers/GitHub/GitHubUrls.h"
#include "Review/EnterpriseHosts.h"

#include "common/Await.h"
#include "common/Printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakeAccountDirectory;
using test::SetupHarness;
using test::ShownText;

using namespace std::chrono_literals;

// Keeps the order of the accounts, so comparisons with the result check the order as well as the
// members. The host is dropped: two accounts with the same organisation on different hosts look
// alike here.
QStringList SetupOrganizations(const std::vector<ProviderAccount>& accounts)
{
    QStringList names;
    for (const ProviderAccount& account : accounts)
        names.append(account.Organization);
    return names;
}

// Gives one word for each recorded search, in the order they ran. A list such as {"suppressed"}
// therefore says two things: there was exactly one search, and it was not allowed to ask the user
// anything.
QStringList DiscoveryPrompts(const FakeAccountDirectory& directory)
{
    QStringList prompts;
    for (const SignInPrompts& choice : directory.Prompts)
        prompts.append(choice.Suppressed() ? QStringLiteral("suppressed") : QStringLiteral("prompts"));
    return prompts;
}

// Both hints are compared with the whole subtitle, so a change to the wizard's wording has to be
// made here too.
const QString AzureSignInHint = QStringLiteral("Sign in with the Microsoft account you use for Azure DevOps.");
const QString GitHubSignInHint =
    QStringLiteral("No GitHub sign-in was found. Clone a repository with Git Credential Manager, or run gh auth login, then sign in.");

TEST(SetupAccountsTests, TheAccountsStepSearchesQuietlyAzureDevOpsFirst)
{
    SetupHarness harness;
    // GitHub is registered before Azure DevOps on purpose: the search order expected below cannot
    // then come from the order of registration. The Azure DevOps reply takes one second of the
    // harness's clock, which holds the search open long enough to look at the state in between.
    auto gitHub = harness.AddDirectory(QStringLiteral("github"), {SetupHarness::Found(QStringLiteral("ada"), {"octo", "widgets"})});
    auto azure = harness.AddDirectory(QStringLiteral("azure-devops"), {SetupHarness::Found(QStringLiteral("Ada T"), {"contoso"}, 1s)});
    SetupViewModel& wizard = harness.Make();
    SetupServiceAccounts& azureAccounts = *wizard.AzureDevOpsAccounts();
    SetupServiceAccounts& gitHubAccounts = *wizard.GitHubAccounts();
    EXPECT_EQ(azureAccounts.Subtitle(), QStringLiteral("Your organizations are found with your Microsoft sign-in."));
    EXPECT_EQ(gitHubAccounts.Subtitle(), QStringLiteral("Found through Git Credential Manager or the GitHub CLI."));
    EXPECT_TRUE(azureAccounts.ShowsAzureDevOpsLogo());
    EXPECT_TRUE(gitHubAccounts.ShowsGitHubLogo());
    EXPECT_EQ(gitHubAccounts.Name(), QStringLiteral("GitHub"));

    // Entering step 3 is enough to start the search. Nothing is settled before the next checks, so
    // they see the search while it is still running.
    wizard.GoTo(3);
    EXPECT_TRUE(azureAccounts.IsShown());
    EXPECT_TRUE(gitHubAccounts.IsShown());
    EXPECT_TRUE(azureAccounts.IsSearching());
    EXPECT_EQ(azureAccounts.ButtonLabel(), QStringLiteral("Looking…"));
    EXPECT_FALSE(azureAccounts.FindCommand()->CanExecute());
    azureAccounts.FindCommand()->Execute(); // pressing "Sign in" meanwhile does nothing
    test::SettleSetup();
    EXPECT_TRUE(gitHub->Prompts.empty()) << "GitHub waits for Azure DevOps";
    // Settling alone cannot finish the Azure DevOps search, because its reply waits for the clock.
    // Once the second has passed, the next settling completes it and lets the GitHub search, which
    // was queued behind it, run as well.
    harness.Time->Advance(1s);
    test::SettleSetup();
    // A single entry also proves that the Execute call made during the search started no second
    // one.
    EXPECT_EQ(DiscoveryPrompts(*azure), QStringList({"suppressed"}));
    EXPECT_EQ(DiscoveryPrompts(*gitHub), QStringList({"suppressed"}));
    EXPECT_TRUE(azureAccounts.IsConnected());
    EXPECT_FALSE(azureAccounts.HasButton());
    EXPECT_EQ(azureAccounts.Subtitle(), QStringLiteral("Signed in as Ada T"));
    // One sign-in with two organisations gives two rows in the order of the reply: row 0 is "octo"
    // and row 1 is "widgets".
    EXPECT_EQ(gitHubAccounts.Accounts()->Count(), 2);
    EXPECT_EQ(gitHubAccounts.Accounts()->At<SetupChoice>(1)->Name(), QStringLiteral("widgets"));

    // Unticking drops an organisation; ticking it again puts it back in its place.
    gitHubAccounts.Accounts()->At<SetupChoice>(0)->SetIsChecked(false);
    EXPECT_EQ(SetupOrganizations(gitHubAccounts.Chosen()), QStringList({"widgets"}));
    gitHubAccounts.Accounts()->At<SetupChoice>(0)->SetIsChecked(true);
    EXPECT_EQ(SetupOrganizations(gitHubAccounts.Chosen()), QStringList({"octo", "widgets"}));
    // Leaves only "octo" ticked for GitHub, which is why "widgets" is absent from the stored
    // accounts at the end.
    gitHubAccounts.Accounts()->At<SetupChoice>(1)->SetIsChecked(false);

    // Coming back searches no more.
    wizard.GoTo(1);
    wizard.GoTo(3);
    test::SettleSetup();
    EXPECT_EQ(azure->Prompts.size(), 1u);

    // Changes the stored settings behind the wizard's back. Saving the accounts has to build on
    // what is stored at that moment; writing back a copy read earlier would lose the dark theme.
    harness.WriteStored([](AppSettings& settings) { settings.Theme = ThemePreference::Dark; });
    Await(wizard.NextAsync());
    EXPECT_EQ(wizard.Step(), 4);
    const AppSettings stored = harness.Stored();
    // Azure DevOps comes first and GitHub second, each with its ticked organisations only. The
    // stored list is copied into a vector because the helper takes one.
    EXPECT_EQ(SetupOrganizations({stored.Accounts.begin(), stored.Accounts.end()}), QStringList({"contoso", "octo"}));
    EXPECT_EQ(stored.Theme, ThemePreference::Dark);
}

TEST(SetupAccountsTests, LaterSavesNoAccountAndOnlyCheckedServicesSearch)
{
    SetupHarness harness;
    auto gitHub = harness.AddDirectory(QStringLiteral("github"), {SetupHarness::Found(QStringLiteral("ada"), {"octo"})});
    auto azure = harness.AddDirectory(QStringLiteral("azure-devops"), {SetupHarness::Found(QStringLiteral("Ada T"), {"contoso"})});
    SetupViewModel& wizard = harness.Make();
    // Row 2 of the services is Azure DevOps, as the hidden section below confirms. It has to be
    // unticked before the wizard moves on, since reaching the accounts step starts the searches.
    wizard.Services()->At<SetupChoice>(2)->SetIsChecked(false);
    Await(wizard.NextAsync());
    test::SettleSetup();
    EXPECT_FALSE(wizard.AzureDevOpsAccounts()->IsShown());
    EXPECT_TRUE(azure->Prompts.empty());
    EXPECT_EQ(DiscoveryPrompts(*gitHub), QStringList({"suppressed"}));
    // "octo" has been found by now, yet the secondary button goes on to step 4 without saving it.
    // The update count of 0 is stricter than the empty list: it also rules out a write that stores
    // no accounts.
    wizard.SecondaryCommand()->Execute();
    EXPECT_EQ(wizard.Step(), 4);
    EXPECT_TRUE(harness.Stored().Accounts.isEmpty());
    EXPECT_EQ(harness.Store->Updates, 0);
}

TEST(SetupAccountsTests, SearchFailuresShowTheHintOrTheServicesSentence)
{
    // The flag picks how the search is started, the kind is the failure the directory answers
    // with, and the subtitle is what the user should read afterwards.
    struct Row
    {
        const char* name;
        bool quiet;
        PullRequestProviderErrorKind kind;
        QString subtitle;
    };
    // The two rows with Failed differ only in how the search began: a quiet one falls back to the
    // hint, while an explicit one repeats the service's own sentence. Missing credentials lead to
    // the hint even when the user pressed the button, as signing in elsewhere is what helps then.
    const Row rows[] = {
        {"a quiet search without a sign-in", true, PullRequestProviderErrorKind::SignInRequired, GitHubSignInHint},
        {"a quiet search that the service refused", true, PullRequestProviderErrorKind::Failed, GitHubSignInHint},
        {"an explicit search without credentials", false, PullRequestProviderErrorKind::CredentialFailure, GitHubSignInHint},
        {"an explicit search that the service refused", false, PullRequestProviderErrorKind::Failed, QStringLiteral("GitHub is down.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own harness, because a directory is scripted with one reply and its
        // recorded prompts would otherwise add up across rows.
        SetupHarness harness;
        auto directory = harness.AddDirectory(QStringLiteral("github"), {SetupHarness::Failure(row.kind, QStringLiteral("GitHub is down."))});
        SetupViewModel& wizard = harness.Make();
        SetupServiceAccounts& accounts = *wizard.GitHubAccounts();
        // The cast gives access to ExecuteAsync, whose result can be awaited. It is unchecked, so
        // it holds only while the command really is an AsyncRelayCommand.
        Await(row.quiet ? accounts.FindQuietlyAsync() : static_cast<AsyncRelayCommand*>(accounts.FindCommand())->ExecuteAsync({}));
        EXPECT_EQ(accounts.Subtitle(), row.subtitle);
        EXPECT_EQ(DiscoveryPrompts(*directory), QStringList({row.quiet ? "suppressed" : "prompts"}));
        EXPECT_FALSE(accounts.IsConnected());
        EXPECT_TRUE(accounts.HasButton());
        EXPECT_EQ(accounts.ButtonLabel(), QStringLiteral("Sign in"));
        // A failed search is reported in the service's subtitle alone; the error of the wizard as
        // a whole stays unset.
        EXPECT_EQ(ShownText(wizard.property("Error")), QStringLiteral("<none>"));
    }
}

TEST(SetupAccountsTests, AUserInNoOrganisationIsConnectedWithAnEmptyList)
{
    SetupHarness harness;
    // The replies are used up in order: the quiet search gets the failure, and the button's search
    // gets a sign-in without any organisations.
    harness.AddDirectory(QStringLiteral("azure-devops"), {SetupHarness::Failure(PullRequestProviderErrorKind::SignInRequired, {}),
                                                          SetupHarness::Found(QStringLiteral("Ada T"), {})});
    SetupViewModel& wizard = harness.Make();
    SetupServiceAccounts& accounts = *wizard.AzureDevOpsAccounts();
    Await(accounts.FindQuietlyAsync());
    EXPECT_EQ(accounts.Subtitle(), AzureSignInHint);
    Await(static_cast<AsyncRelayCommand*>(accounts.FindCommand())->ExecuteAsync({}));
    // Being connected depends on the sign-in and not on the number of accounts, so the button goes
    // away although the list is empty.
    EXPECT_EQ(accounts.Subtitle(), QStringLiteral("Signed in as Ada T, who belongs to none yet"));
    EXPECT_EQ(accounts.Accounts()->Count(), 0);
    EXPECT_FALSE(accounts.HasButton());
    // Without a directory there is nothing to search and no button.
    EXPECT_FALSE(wizard.GitHubAccounts()->HasButton());
    Await(wizard.GitHubAccounts()->FindQuietlyAsync());
    EXPECT_FALSE(wizard.GitHubAccounts()->IsConnected());
}

TEST(SetupAccountsTests, TypedAddressesAddServerAccountsOrSayWhatIsExpected)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    wizard.GoTo(3);
    // All rows share one wizard, so the expected servers are cumulative and the order of the rows
    // matters: the last row lists what the two before it added plus its own.
    struct Row
    {
        const char* text;
        bool enterprise;
        const char* addedServers; // null: refused
    };
    // The refused rows cover a blank text, a host nobody knows and a host with a space in it. The
    // first accepted row shows that the scheme may be left out, and the last one takes the
    // enterprise route to the same host.
    const Row rows[] = {
        {"   ", false, nullptr},
        {"https://unknown.example/org", false, nullptr},
        {"https://bad host/org", true, nullptr},
        {"fake.test/first", false, "fake.test/first"},
        {"https://fake.test/second", false, "fake.test/first, fake.test/second"},
        {"https://fake.test/third", true, "fake.test/first, fake.test/second, fake.test/third"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Read anew for each row, so that a refusal is measured against the count just before it.
        const int updates = harness.Store->Updates;
        const QString expectedError = row.enterprise ? SetupViewModel::EnterpriseMessage() : SetupViewModel::ServerMessage();
        if (row.enterprise) {
            wizard.SetEnterpriseUrl(QString::fromUtf8(row.text));
            Await(wizard.AddEnterpriseAsync());
        } else {
            wizard.SetServerUrl(QString::fromUtf8(row.text));
            Await(wizard.AddServerAsync());
            // The server field is emptied whether the address was accepted or refused. The
            // enterprise field is only checked after the loop, when its last address has been
            // accepted.
            EXPECT_FALSE(wizard.ServerUrl());
        }
        if (row.addedServers) {
            EXPECT_EQ(ShownText(wizard.property("Error")), QStringLiteral("<none>"));
            EXPECT_EQ(ShownText(wizard.property("AddedServers")), QString::fromUtf8(row.addedServers));
        } else {
            EXPECT_EQ(ShownText(wizard.property("Error")), expectedError);
            EXPECT_EQ(harness.Store->Updates, updates) << "nothing is written";
        }
    }
    EXPECT_FALSE(wizard.EnterpriseUrl());
    const AppSettings stored = harness.Stored();
    EXPECT_EQ(SetupOrganizations({stored.Accounts.begin(), stored.Accounts.end()}), QStringList({"first", "second", "third"}));
    EXPECT_EQ(stored.GitHubEnterpriseHosts, QStringList({"fake.test"}));
    EXPECT_EQ(SetupViewModel::EnterpriseMessage(),
              QStringLiteral("Enter your GitHub Enterprise server with the owner to list, such as https://github.example.com/example-org."));
    EXPECT_EQ(SetupViewModel::ServerMessage(),
              QStringLiteral("Enter your Azure DevOps Server collection URL, such as https://example-org.visualstudio.com/DefaultCollection."));
}

TEST(SetupAccountsTests, TheExampleAddressesOfTheMessagesAreAccountsTheServicesRecognise)
{
    const auto example = [](const QString& message) {
        const QString suchAs = QStringLiteral("such as ");
        return QUrl(message.mid(message.indexOf(suchAs) + suchAs.size()).chopped(1));
    };
    const QUrl enterprise = example(SetupViewModel::EnterpriseMessage());
    // An enterprise server can have any name, so its host is put on the list that the matcher is
    // given. The Azure DevOps address below needs no such list.
    EnterpriseHosts hosts;
    hosts.Set({enterprise.host()});
    const std::optional<ProviderAccount> owner = GitHubUrls::MatchAccount(enterprise, &hosts);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->Organization, QStringLiteral("example-org"));
    // Here "example-org" is the first label of the host, whereas in the GitHub address it is the
    // path.
    const std::optional<ProviderAccount> collection = AzureDevOpsUrls::MatchAccount(example(SetupViewModel::ServerMessage()));
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->Organization, QStringLiteral("example-org"));
}

// --- Agents ---

TEST(SetupAccountsTests, AgentsInstallTheSkillOrShowTheCommand)
{
    SetupHarness harness;
    // This folder is what makes Claude Code count as found. There is none for Codex, so the two
    // rows show both outcomes side by side.
    QDir(harness.Home()).mkpath(QStringLiteral(".claude"));
    SetupViewModel& wizard = harness.Make();
    wizard.GoTo(5);
    auto* claude = wizard.Agents()->At<SetupAgent>(0);
    auto* codex = wizard.Agents()->At<SetupAgent>(1);
    EXPECT_EQ(claude->Badge(), QStringLiteral("CC"));
    EXPECT_EQ(codex->Badge(), QStringLiteral("CX"));
    EXPECT_EQ(codex->Status(), QStringLiteral("Not found on this computer"));
    EXPECT_EQ(codex->ActionLabel(), QStringLiteral("Show command"));
    // For an agent that was not found, the same action only shows the command to run and leaves
    // the home folder without a skill file.
    Await(codex->ActAsync());
    EXPECT_EQ(wizard.ShownCommand(), QStringLiteral("velmor skill install --agent codex"));
    EXPECT_FALSE(QFile::exists(SkillInstaller::PathFor(QStringLiteral("codex"), harness.Home())));

    EXPECT_EQ(claude->Status(), QStringLiteral("Found on this computer"));
    EXPECT_EQ(claude->ActionLabel(), QStringLiteral("Install skill"));
    EXPECT_EQ(ShownText(wizard.property("SecondaryLabel")), QStringLiteral("Skip for now"));
    Await(static_cast<AsyncRelayCommand*>(claude->ActCommand())->ExecuteAsync({}));
    EXPECT_TRUE(claude->IsInstalled());
    EXPECT_EQ(claude->Status(), QStringLiteral("Skill installed"));
    EXPECT_EQ(claude->ActionLabel(), QStringLiteral("Installed"));
    EXPECT_FALSE(claude->ActCommand()->CanExecute());
    // The skill has to name the full path of the program. Stopping here if the file cannot be
    // opened keeps the next check from reporting a missing path when the whole file is missing.
    QFile skill(SkillInstaller::PathFor(QStringLiteral("claude"), harness.Home()));
    ASSERT_TRUE(skill.open(QIODevice::ReadOnly));
    EXPECT_TRUE(skill.readAll().contains("/opt/velmor/velmor"));
    EXPECT_FALSE(wizard.HasSecondary()) << "the secondary button disappears once a skill is installed";
    EXPECT_EQ(wizard.Summary()->At(2)->property("Value").toString(), QStringLiteral("Claude Code skill installed"));
    Await(wizard.NextAsync());
    EXPECT_EQ(wizard.Step(), 6);

    // A second wizard sees the skill already there.
    SetupViewModel& again = harness.Make();
    // This wizard took no part in the install and no step has been entered, so its status must
    // come from the file found in the home folder.
    auto* installed = again.Agents()->At<SetupAgent>(0);
    EXPECT_EQ(installed->Status(), QStringLiteral("Skill installed"));
    EXPECT_EQ(installed->ActionLabel(), QStringLiteral("Installed"));
    EXPECT_FALSE(installed->ActCommand()->CanExecute());
}

TEST(SetupAccountsTests, AFailedInstallSaysWhyAndCanBeTriedAgain)
{
    SetupHarness harness;
    QDir(harness.Home()).mkpath(QStringLiteral(".claude"));
    // A file where the skills folder should be.
    QFile blocker(harness.Home() + QStringLiteral("/.claude/skills"));
    // Creating the empty file is enough: no folder can be made below a path that is a regular
    // file, so the install has to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetupViewModel& wizard = harness.Make();
    auto* claude = wizard.Agents()->At<SetupAgent>(0);
    Await(static_cast<AsyncRelayCommand*>(claude->ActCommand())->ExecuteAsync({}));
    EXPECT_FALSE(claude->IsInstalled());
    // Only the start of the sentence is compared, because the reason that follows depends on the
    // failure.
    EXPECT_TRUE(claude->Status().startsWith(QStringLiteral("Could not install the skill: "))) << claude->Status().toStdString();
    EXPECT_TRUE(claude->ActCommand()->CanExecute());
    EXPECT_EQ(claude->ActionLabel(), QStringLiteral("Install skill"));

    // With the obstacle gone, the same command on the same row succeeds. This shows that a failure
    // leaves the row usable and that a later success clears its error.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    Await(static_cast<AsyncRelayCommand*>(claude->ActCommand())->ExecuteAsync({}));
    EXPECT_TRUE(claude->IsInstalled());
    EXPECT_EQ(ShownText(claude->property("Error")), QStringLiteral("<none>"));
}

} // namespace
} // namespace velmor
