/*
 * Checks the setup wizard's view model through its public surface: texts, commands, property
 * announcements, step markers and what ends up in the settings file. Each test makes a wizard over
 * its own SetupHarness, drives it by navigation, setters or commands, and compares the outcome as
 * plain strings where it can. Tests that start a settings write through a command's Execute() call
 * SettleSetup() before looking at the result, while those that await the coroutine can look at
 * once. Steps are numbered 1, 3, 4, 5, 6 and 7 in code, although the user sees "Step 1 of 5" to
 * "Step 5 of 5" and then the summary.
 */
#include "SetupTestSupport.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/Command.h"
#include "App/Ui/ManualUiContext.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/Setup/SetupAgent.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "App/ViewModels/Setup/SetupFact.h"
#include "App/ViewModels/Setup/SetupStepItem.h"
#include "App/ViewModels/Setup/SetupSummaryRow.h"

#include "common/Await.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace velmor {
namespace {

using test::Await;
using test::SetupHarness;
using test::ShownText;

QStringList WizardMarkers(SetupViewModel& wizard)
{
    QStringList markers;
    for (QObject* row : wizard.StepItems()->Rows()) {
        const auto* item = static_cast<SetupStepItem*>(row);
        const QString state = item->IsDone() ? QStringLiteral("done") : item->IsCurrent() ? QStringLiteral("current") : QStringLiteral("ahead");
        markers.append(QStringLiteral("%1 %2 %3 %4").arg(item->Number()).arg(item->Label(), state, ShownText(item->property("Note"))));
    }
    return markers;
}

// Gives "Name: Value" for each summary row in display order; the privacy row is at index 3.
QStringList WizardSummaryValues(SetupViewModel& wizard)
{
    QStringList values;
    for (QObject* row : wizard.Summary()->Rows())
        values.append(static_cast<SetupSummaryRow*>(row)->Name() + QStringLiteral(": ") + static_cast<SetupSummaryRow*>(row)->Value());
    return values;
}

// Calls the primary action directly, so it does not ask NextCommand whether it can execute, and
// returns once the action, including its settings write, has ended.
void ContinueWizard(SetupViewModel& wizard)
{
    Await(wizard.NextAsync());
}

TEST(SetupViewModelTests, EachStepShowsItsTexts)
{
    struct Row
    {
        // The wizard's own number, not the one in the kicker: step 3 is shown as "Step 2 of 5".
        int step;
        const char* kicker;
        const char* title;
        const char* primary;
        const char* secondary;
        bool hasBack;
        // The one step property expected to be true; the loop below requires the other five to be
        // false.
        const char* flag;
    };
    const Row rows[] = {
        {1, "Step 1 of 5", "Where do you review pull requests?", "Continue", "<none>", false, "IsWhere"},
        {3, "Step 2 of 5", "Connect your accounts", "Continue", "I'll do this later", true, "IsAccounts"},
        {4, "Step 3 of 5", "Use Velmor with git", "Continue", "<none>", true, "IsGit"},
        {5, "Step 4 of 5 · optional", "Bring your own AI reviewer", "Continue", "Skip for now", true, "IsAgents"},
        {6, "Step 5 of 5", "Help improve Velmor?", "Finish", "<none>", true, "IsPrivacy"},
        {7, "Setup complete", "You're ready to review", "Open inbox", "<none>", false, "IsSummary"},
    };
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        // GoTo() jumps straight to the step, without applying the steps in between.
        wizard.GoTo(row.step);
        EXPECT_EQ(wizard.Step(), row.step);
        EXPECT_EQ(wizard.Kicker(), QString::fromUtf8(row.kicker));
        EXPECT_EQ(wizard.Title(), QString::fromUtf8(row.title));
        EXPECT_EQ(wizard.PrimaryLabel(), QString::fromUtf8(row.primary));
        EXPECT_EQ(ShownText(wizard.property("SecondaryLabel")), QString::fromUtf8(row.secondary));
        // Wrapped in QByteArray so that the text is compared; two plain char pointers would
        // compare addresses.
        EXPECT_EQ(wizard.HasSecondary(), QByteArray(row.secondary) != "<none>");
        EXPECT_EQ(wizard.HasBack(), row.hasBack);
        EXPECT_TRUE(wizard.HasPrimary());
        for (const char* flag : {"IsWhere", "IsAccounts", "IsGit", "IsAgents", "IsPrivacy", "IsSummary"})
            EXPECT_EQ(wizard.property(flag).toBool(), QByteArray(flag) == row.flag) << flag;
        EXPECT_EQ(ShownText(wizard.property("FootNote")),
                  row.step == 7 ? QStringLiteral("You can run setup again from Settings, under About.") : QStringLiteral("<none>"));
    }
    wizard.GoTo(1);
    EXPECT_EQ(wizard.Subtitle(), QStringLiteral("Pick everything you use. Your picks decide which accounts to connect next."));
    // The wizard stands on step 1 here, so an ignored call leaves 1.
    wizard.GoTo(2);
    EXPECT_EQ(wizard.Step(), 1) << "2 is not a step of the wizard";
}

TEST(SetupViewModelTests, TheFirstStepOffersFiveServicesAndNeedsOnePicked)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    QStringList services;
    for (QObject* row : wizard.Services()->Rows()) {
        // The three middle placeholders touch because a service is expected to show one kind of
        // picture: "github", "azure", or the glyph followed by its colour, as in "›_#3B3B3B". A
        // service showing two of them would yield a joined text and fail the comparison.
        const auto* choice = static_cast<SetupChoice*>(row);
        services.append(QStringLiteral("%1 | %2 | %3%4%5 | %6").arg(choice->Name(), ShownText(choice->property("Description")),
                                                                   choice->ShowsGitHubLogo() ? QStringLiteral("github") : QString(),
                                                                   choice->ShowsAzureDevOpsLogo() ? QStringLiteral("azure") : QString(),
                                                                   choice->ShowsGlyph() ? *choice->Glyph() + *choice->GlyphColor() : QString(),
                                                                   choice->IsChecked() ? QStringLiteral("on") : QStringLiteral("off")));
    }
    EXPECT_EQ(services, QStringList({
                            QStringLiteral("GitHub | Public and private repositories on github.com | github | on"),
                            QStringLiteral("GitHub Enterprise | Server or ghe.com | github | off"),
                            QStringLiteral("Azure DevOps Services | dev.azure.com | azure | on"),
                            QStringLiteral("Azure DevOps Server | On-premises | azure | off"),
                            QStringLiteral("Local git | Branches, staged changes and mergetool | ›_#3B3B3B | on"),
                        }));
    // Compares pointers: the named accessors must return the very objects in the list, so that
    // ticking one is seen through the other.
    EXPECT_EQ(wizard.GitHubEnterprise(), wizard.Services()->At(1));
    EXPECT_EQ(wizard.AzureDevOpsServer(), wizard.Services()->At(3));
    EXPECT_TRUE(wizard.NextCommand()->CanExecute());
    EXPECT_EQ(ShownText(wizard.property("PickInfoTitle")), QStringLiteral("<none>"));

    QSignalSpy canExecute(wizard.NextCommand(), &Command::CanExecuteChanged);
    // These are the three services ticked at the start, so nothing stays picked afterwards.
    for (int index : {0, 2, 4})
        wizard.Services()->At<SetupChoice>(index)->SetIsChecked(false);
    EXPECT_FALSE(wizard.AnyPicked());
    EXPECT_FALSE(wizard.NextCommand()->CanExecute());
    // Three boxes are cleared, and the test leaves open how many of those changes send the signal.
    EXPECT_GE(canExecute.count(), 1);
    EXPECT_EQ(ShownText(wizard.property("PickInfoTitle")), QStringLiteral("Pick at least one"));
    EXPECT_EQ(ShownText(wizard.property("PickInfoText")),
              QStringLiteral("Choose where your pull requests live, or Local git if you only diff and merge locally."));
    wizard.GitHubEnterprise()->SetIsChecked(true);
    EXPECT_TRUE(wizard.NextCommand()->CanExecute());
}

// The list is compared whole, so adding, removing or reordering an announced member means updating
// it here. Nothing has changed since Make(), which shows that Refresh() announces without looking
// for differences.
TEST(SetupViewModelTests, RefreshAnnouncesTheDerivedMembersInOrder)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    QStringList announced;
    QObject::connect(&wizard, &ObservableObject::PropertyChanged, [&announced](const QString& name) { announced.append(name); });
    QSignalSpy canExecute(wizard.NextCommand(), &Command::CanExecuteChanged);
    wizard.Refresh();
    EXPECT_EQ(announced, QStringList({"IsWhere", "IsAccounts", "IsGit", "IsAgents", "IsPrivacy", "IsSummary", "Kicker", "Title",
                                      "Subtitle", "AnyPicked", "PickInfoTitle", "PickInfoText", "HasBack", "HasPrimary", "PrimaryLabel",
                                      "HasSecondary", "SecondaryLabel", "FootNote", "Summary", "GitConfigPreview", "GitConfigLabel",
                                      "ShowsPathOption"}));
    EXPECT_EQ(canExecute.count(), 1);
}

TEST(SetupViewModelTests, RefreshFromAnotherThreadIsPostedToTheUiContext)
{
    SetupHarness harness;
    ManualUiContext context;
    // Has to come before Make(), which hands the context to the wizard's constructor.
    harness.UiContext = &context;
    SetupViewModel& wizard = harness.Make();
    QStringList announced;
    QObject::connect(&wizard, &ObservableObject::PropertyChanged, [&announced](const QString& name) { announced.append(name); });
    // Joining first means Refresh() has returned and the list is no longer shared between threads
    // when it is read. It is still empty because the announcements wait in the context.
    std::thread([&wizard] { wizard.Refresh(); }).join();
    EXPECT_TRUE(announced.isEmpty());
    // One posted callback carries the whole refresh rather than one for each property.
    EXPECT_EQ(context.Drain(), 1);
    EXPECT_EQ(announced.value(0), QStringLiteral("IsWhere"));
}

TEST(SetupViewModelTests, MarkersFollowTheStepsWithTheirNotes)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    EXPECT_EQ(WizardMarkers(wizard), QStringList({"1 Where you review current <none>", "2 Accounts ahead <none>", "3 Git ahead <none>",
                                            "4 AI reviewer ahead <none>", "5 Privacy ahead <none>"}));
    auto* first = wizard.StepItems()->At<SetupStepItem>(0);
    EXPECT_TRUE(first->ShowsNumber());
    // The marker of the current step leads nowhere; once the step is done, the same command
    // becomes available.
    EXPECT_FALSE(first->GoCommand()->CanExecute());
    EXPECT_FALSE(wizard.StepItems()->At<SetupStepItem>(4)->HasLine());

    // Continuing from step 1 lands on 3, and the first marker's note lists the services picked by
    // default.
    ContinueWizard(wizard);
    EXPECT_EQ(wizard.Step(), 3);
    EXPECT_EQ(WizardMarkers(wizard).mid(0, 2),
              QStringList({"1 Where you review done GitHub, Azure DevOps Services, Local git", "2 Accounts current <none>"}));
    EXPECT_FALSE(first->ShowsNumber());
    EXPECT_TRUE(first->HasNote());
    EXPECT_TRUE(first->GoCommand()->CanExecute());

    // The first call leaves step 3 and the second leaves step 4. Step 4 shows no secondary label,
    // yet the command still moves on without touching git, hence the note "Not changed".
    wizard.SecondaryCommand()->Execute();
    wizard.SecondaryCommand()->Execute();
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_EQ(WizardMarkers(wizard).mid(1, 2), QStringList({"2 Accounts done None connected", "3 Git done Not changed"}));
    first->GoCommand()->Execute();
    EXPECT_EQ(wizard.Step(), 1);
}

TEST(SetupViewModelTests, BackAndForthFollowTheSequence)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    // There is nothing before the first step, so Back() stays on it.
    wizard.Back();
    EXPECT_EQ(wizard.Step(), 1);
    wizard.GoTo(3);
    // From 3 the sequence goes back to 1, as there is no step 2.
    wizard.BackCommand()->Execute();
    EXPECT_EQ(wizard.Step(), 1);
    wizard.GoTo(7);
    // The summary is the end of the sequence, so Advance() stays on 7.
    wizard.Advance();
    EXPECT_EQ(wizard.Step(), 7);

    // A summary row goes back to its step; continuing applies it and moves to the next step.
    wizard.Summary()->At<SetupSummaryRow>(3)->ChangeCommand()->Execute();
    EXPECT_EQ(wizard.Step(), 6);
    // The choice is held by the wizard alone until the step is continued, which writes it to the
    // file.
    wizard.SetShareUsageStatistics(true);
    ContinueWizard(wizard);
    EXPECT_EQ(wizard.Step(), 7);
    EXPECT_TRUE(harness.Stored().ShareUsageStatistics);
    wizard.Summary()->At<SetupSummaryRow>(0)->ChangeCommand()->Execute();
    EXPECT_EQ(wizard.Step(), 3);
    ContinueWizard(wizard);
    EXPECT_EQ(wizard.Step(), 4) << "the next step of the sequence, not the summary";
}

TEST(SetupViewModelTests, PrivacyIsReadFromTheSettingsAndWrittenOnFinish)
{
    SetupHarness harness;
    // Has to precede Make(), since the wizard reads its settings from a snapshot taken then.
    // SendCrashReports is left unset on purpose for the undecided case below.
    harness.WriteStored([](AppSettings& settings) {
        settings.CheckForUpdates = false;
        settings.ShareUsageStatistics = true;
        settings.Theme = ThemePreference::Dark;
    });
    SetupViewModel& wizard = harness.Make();
    EXPECT_FALSE(wizard.SendCrashReports()) << "an undecided choice reads as off";
    EXPECT_TRUE(wizard.ShareUsageStatistics());
    EXPECT_FALSE(wizard.CheckForUpdates());
    EXPECT_EQ(WizardSummaryValues(wizard).value(3), QStringLiteral("Privacy: Usage statistics on"));

    QStringList announced;
    QObject::connect(&wizard, &ObservableObject::PropertyChanged, [&announced](const QString& name) { announced.append(name); });
    wizard.SetSendCrashReports(true);
    // A setter announces its own property and then the summary, whose privacy row is derived from
    // it.
    EXPECT_EQ(announced, QStringList({"SendCrashReports", "Summary"}));
    wizard.SetCheckForUpdates(true);
    EXPECT_EQ(WizardSummaryValues(wizard).value(3), QStringLiteral("Privacy: Crash reports and usage statistics on · update check on"));
    wizard.SetShareUsageStatistics(false);
    EXPECT_EQ(WizardSummaryValues(wizard).value(3), QStringLiteral("Privacy: Crash reports on · update check on"));

    wizard.GoTo(6);
    // Written after the wizard's snapshot was taken. The wizard's change is applied to the file's
    // present content, so 12 survives; saving the snapshot back would have lost it.
    harness.WriteStored([](AppSettings& settings) { settings.InboxRefreshMinutes = 12; });
    wizard.NextCommand()->Execute();
    test::SettleSetup();
    EXPECT_EQ(wizard.Step(), 7);
    const AppSettings stored = harness.Stored();
    // Compared as an optional, because a decided "no" and an undecided choice both read as off in
    // the wizard.
    EXPECT_EQ(stored.SendCrashReports, std::optional<bool>(true));
    EXPECT_FALSE(stored.ShareUsageStatistics);
    EXPECT_TRUE(stored.CheckForUpdates);
    EXPECT_EQ(stored.InboxRefreshMinutes, 12) << "what another process wrote is kept";
    EXPECT_EQ(stored.Theme, ThemePreference::Dark);
    // Crash reports alone are enough for "Sharing on", since usage statistics were switched off
    // above.
    EXPECT_EQ(WizardMarkers(wizard).value(4), QStringLiteral("5 Privacy done Sharing on"));
}

TEST(SetupViewModelTests, SkipWritesOnlyTheCompletionKeepingWhatAnotherProcessWrote)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    // Set but never applied: the wizard is skipped from step 1, so this must not reach the file.
    wizard.SetShareUsageStatistics(true);
    // Another window changes the settings while the wizard is open.
    harness.WriteStored([](AppSettings& settings) {
        settings.Theme = ThemePreference::Light;
        settings.Accounts.append({QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("elsewhere"), {}});
    });
    QSignalSpy finished(&wizard, &SetupViewModel::Finished);
    wizard.SkipCommand()->Execute();
    test::SettleSetup();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(wizard.OpensInbox());
    const AppSettings stored = harness.Stored();
    // The manual clock stands still unless a test moves it, so the stored time can be compared
    // exactly.
    EXPECT_EQ(stored.SetupCompletedAt, harness.Time->GetUtcNow());
    EXPECT_EQ(stored.Theme, ThemePreference::Light);
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(stored.Accounts.size(), 1);
    EXPECT_EQ(stored.Accounts.front().Organization, QStringLiteral("elsewhere"));
    EXPECT_FALSE(stored.ShareUsageStatistics) << "the privacy step was never continued";
    // The write made through WriteStored() uses another store, so the single update counted is the
    // wizard's own.
    EXPECT_EQ(harness.Store->Updates, 1);
}

// On the last step the primary action finishes the wizard and asks for the inbox, whereas skipping
// finishes it with OpensInbox() false.
TEST(SetupViewModelTests, OpenInboxCompletesTheWizard)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    wizard.GoTo(7);
    QSignalSpy finished(&wizard, &SetupViewModel::Finished);
    ContinueWizard(wizard);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(wizard.OpensInbox());
    EXPECT_EQ(harness.Stored().SetupCompletedAt, harness.Time->GetUtcNow());
}

TEST(SetupViewModelTests, AFailedSettingsWriteShowsItsSentenceAndKeepsTheStep)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    // Takes effect although the wizard already exists, because its services share this same store
    // object.
    harness.Store->Fail = true;
    wizard.GoTo(6);
    // The store's exception does not come out of the await: the wizard turns it into its Error
    // text, stops being busy and lets the user try again.
    ContinueWizard(wizard);
    EXPECT_EQ(wizard.Step(), 6);
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_TRUE(wizard.NextCommand()->CanExecute());
    EXPECT_EQ(ShownText(wizard.property("Error")), QStringLiteral("Could not write the settings: the disk is full."));

    QSignalSpy finished(&wizard, &SetupViewModel::Finished);
    Await(wizard.SkipAsync());
    EXPECT_EQ(finished.count(), 0) << "the window stays open to show why";
    // The same wizard can be skipped again after a failure, and only the successful attempt sends
    // Finished.
    harness.Store->Fail = false;
    Await(wizard.SkipAsync());
    EXPECT_EQ(finished.count(), 1);
}

TEST(SetupViewModelTests, TheUpdateCheckNamesItsServer)
{
    SetupHarness harness;
    EXPECT_EQ(harness.Make().UpdateCheckDescription(), QStringLiteral("Once a day, Velmor asks downloads.example.test whether a newer version is out."));
    // The server is read when the services are built, so a new wizard is needed to see the change.
    // With a server set, the sentence names just its host, not the whole address.
    harness.UpdateServer.reset();
    EXPECT_EQ(harness.Make().UpdateCheckDescription(), QStringLiteral("This copy of Velmor has nowhere to look for updates."));
}

TEST(SetupViewModelTests, TheAgentsStepShowsHowItWorksAndCopiesTheCommand)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make();
    QStringList facts;
    for (const QVariant& fact : wizard.HowItWorks())
        facts.append(fact.value<SetupFact>().Name + QStringLiteral(" ") + fact.value<SetupFact>().Value);
    EXPECT_EQ(facts, QStringList({"1 Ask your agent to review a pull request.",
                                  "2 It reads the diff with the velmor command and writes suggestions back.",
                                  "3 They appear on the diff under the agent's name. Only you see them until you post one."}));
    EXPECT_EQ(wizard.NeverSent(), QStringList({"Source code", "Diffs", "Pull request titles and comments", "Tokens and passwords"}));

    // Must return quietly while CopyToClipboard is empty. The single entry expected at the end
    // also shows that this call was not kept for later.
    Await(wizard.CopyCommandAsync()); // nothing to copy with yet
    QStringList copied;
    // The text is taken by value so that the coroutine owns it, and the list is captured by
    // reference, so it must outlive the copying.
    wizard.CopyToClipboard = [&copied](QString text) -> QCoro::Task<> {
        copied.append(text);
        co_return;
    };
    // Cast to reach ExecuteAsync(), whose task can be awaited, so the copy has ended before the
    // list is compared.
    Await(static_cast<AsyncRelayCommand*>(wizard.CopyCommandCommand())->ExecuteAsync({}));
    EXPECT_EQ(copied, QStringList({"velmor skill install --agent claude"}));
}

} // namespace
} // namespace velmor
