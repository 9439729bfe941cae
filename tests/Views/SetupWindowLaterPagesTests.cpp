// The setup window's git, privacy and summary pages over the real wizard, with real git in
// a temporary HOME and the real command-on-PATH link.
#include "SetupWindowHarness.h"

#include "App/Controls/InfoBar.h"
#include "App/Ui/ObjectListModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace velmor {
namespace {

using test::SetupWindowTest;

// Compares the labels with the wizard's own strings first, then reads the global git configuration
// and the link on disk after Continue, so both the promise and its result are covered.
TEST_F(SetupWindowTest, TheGitPagePreviewsWhatContinueWritesAndFollowsTheSwitch)
{
    SetupViewModel& wizard = Open();
    wizard.GoTo(4);
    test::SettleSetup();
    auto* preview = Named<QLabel>(QStringLiteral("SetupGitPreview"));
    auto* label = Named(QStringLiteral("GitConfigLabelText"));
    EXPECT_EQ(preview->text(), wizard.GitConfigPreview());
    // Only the opening lines are fixed here; the check above already compares the whole text with
    // the wizard's.
    EXPECT_TRUE(preview->text().startsWith(QStringLiteral("[merge]\n    tool = velmor\n[mergetool \"velmor\"]\n")));
    EXPECT_EQ(test::LabelText(label), QStringLiteral("Added to your global .gitconfig"));
    EXPECT_EQ(preview->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    EXPECT_EQ(test::LabelText(Named(QStringLiteral("MergetoolStatusText"))), wizard.MergetoolStatus());

    auto* mergetool = Named<QAbstractButton>(QStringLiteral("SetupMergetoolSwitch"));
    EXPECT_EQ(mergetool->accessibleName(), QStringLiteral("Use Velmor for git mergetool"));
    Click(mergetool);
    EXPECT_FALSE(wizard.UseMergetool());
    EXPECT_EQ(preview->text(), QStringLiteral("# Nothing will be written to your .gitconfig"));
    EXPECT_EQ(test::LabelText(label), QStringLiteral("Your .gitconfig stays as it is"));
    // The switch has to be on again before Continue, because the checks at the end expect the
    // merge tool to be written.
    Click(mergetool);
    EXPECT_TRUE(wizard.UseMergetool());

    ASSERT_TRUE(Named(QStringLiteral("PathRow"))->isVisible());
    Click(Button("PrimaryButton"));
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_EQ(m_harness.GlobalGit("merge.tool"), QStringLiteral("velmor"));
    EXPECT_EQ(m_harness.GlobalGit("mergetool.velmor.trustExitCode"), QStringLiteral("true"));
    // The path is the default executable that Open hands to the wizard. Only its presence within
    // the command is checked, not the arguments around it.
    EXPECT_TRUE(m_harness.GlobalGit("mergetool.velmor.cmd").contains(QStringLiteral("/opt/velmor/velmor")));
    EXPECT_EQ(QFileInfo(m_harness.Home() + QStringLiteral("/.local/bin/velmor")).symLinkTarget(), QStringLiteral("/opt/velmor/velmor"));
}

// The PATH link fails: its sentence shows in the bar and the page stays with its buttons;
// the next try does not write the merge tool again.
TEST_F(SetupWindowTest, AFailureOnTheGitPageShowsInTheBarAndTheNextTryWritesOnlyWhatIsLeft)
{
    // A plain file named .local makes it impossible to create .local/bin, so the link fails while
    // the git configuration, kept elsewhere, can still be written.
    QFile blocker(m_harness.Home() + QStringLiteral("/.local"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetupViewModel& wizard = Open();
    wizard.GoTo(4);
    test::SettleSetup();
    Click(Button("PrimaryButton"));
    EXPECT_EQ(wizard.Step(), 4);
    EXPECT_TRUE(Named(QStringLiteral("GitStep"))->isVisible());
    auto* bar = Named<InfoBar>(QStringLiteral("SetupErrorBar"));
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(wizard.Error().has_value());
    EXPECT_EQ(bar->Message(), *wizard.Error());
    EXPECT_TRUE(Button("PrimaryButton")->isEnabled());
    EXPECT_TRUE(Button("BackButton")->isEnabled());
    // The merge tool is written before the link is tried, so it is already in place although the
    // page reported a failure.
    EXPECT_EQ(m_harness.GlobalGit("merge.tool"), QStringLiteral("velmor"));

    // Changes the value from outside as a marker. If the second Continue wrote the merge tool
    // again, "other" would turn back into "velmor" and the last checks would catch it.
    m_harness.Repository.Git({QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("merge.tool"), QStringLiteral("other")});
    ASSERT_TRUE(blocker.remove());
    Click(Button("PrimaryButton"));
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(m_harness.GlobalGit("merge.tool"), QStringLiteral("other"));
    EXPECT_TRUE(QFileInfo(m_harness.Home() + QStringLiteral("/.local/bin/velmor")).isSymLink());
}

TEST_F(SetupWindowTest, ThePathRowHidesOnceVelmorIsOnThePath)
{
    const QString bin = m_harness.Home() + QStringLiteral("/tools");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile program(bin + QStringLiteral("/velmor"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // A newly created file has no execute permission, so it is added here to make the empty file
    // pass for a program.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The executable's own folder comes first in the PATH value, so the velmor found there is the
    // very program that is running the wizard.
    SetupViewModel& wizard = Open(bin + QStringLiteral("/velmor"), bin + QStringLiteral(":/usr/bin"));
    wizard.GoTo(4);
    test::SettleSetup();
    EXPECT_FALSE(wizard.ShowsPathOption());
    EXPECT_FALSE(Named(QStringLiteral("PathRow"))->isVisible());
    // Only the PATH row goes; the merge tool's switch on the same page stays.
    EXPECT_TRUE(Named(QStringLiteral("SetupMergetoolSwitch"))->isVisible());
}

// The privacy switches against the summary's value and the step note; "Change" returns.
TEST_F(SetupWindowTest, ThePrivacySwitchesReachTheSummaryAndChangeReturnsToTheirPage)
{
    struct Case
    {
        bool Crash;
        bool Usage;
        bool Updates;
        const char* Summary;
        const char* Note;
    };
    // The crash and usage switches decide the step note, while the update check appears only in
    // the summary. The second row shows the difference: updates alone add "update check on" to the
    // summary, but the note remains "Nothing shared".
    const Case cases[] = {
        {false, false, false, "Nothing shared", "Nothing shared"},
        {false, false, true, "Nothing shared \u00B7 update check on", "Nothing shared"},
        {true, true, false, "Crash reports and usage statistics on", "Sharing on"},
        {true, false, true, "Crash reports on \u00B7 update check on", "Sharing on"},
        {false, true, false, "Usage statistics on", "Sharing on"},
    };
    SetupViewModel& wizard = Open();
    wizard.GoTo(6);
    test::SettleSetup();
    QStringList chips;
    for (QWidget* chip : m_window->findChildren<QWidget*>(QStringLiteral("NeverSentChip")))
        chips.append(chip->findChild<QLabel*>()->text());
    EXPECT_EQ(chips, QStringList({"Source code", "Diffs", "Pull request titles and comments", "Tokens and passwords"}));
    EXPECT_EQ(test::LabelText(Named(QStringLiteral("UpdatesRowText"))), wizard.UpdateCheckDescription());

    for (const Case& row : cases) {
        SCOPED_TRACE(row.Summary);
        ASSERT_TRUE(Named(QStringLiteral("PrivacyStep"))->isVisible());
        const std::pair<const char*, bool> switches[] = {
            {"SetupCrashSwitch", row.Crash}, {"SetupUsageSwitch", row.Usage}, {"SetupUpdatesSwitch", row.Updates}};
        for (const auto& [name, on] : switches) {
            auto* toggle = Named<QAbstractButton>(QString::fromLatin1(name));
            // All rows share one window, so each starts from the switches the previous one left,
            // and a click on a switch that is already right would turn it off again. From the
            // second row to the third all three are clicked; from the third to the fourth only
            // usage and updates.
            if (toggle->isChecked() != on)
                Click(toggle);
        }
        EXPECT_EQ(wizard.SendCrashReports(), row.Crash);
        Click(Button("PrimaryButton"));
        ASSERT_TRUE(wizard.IsSummary());
        // The privacy row is number 3 in the summary, but its note is number 4 among the steps.
        // The middle dot takes more than one byte in the table's text, hence fromUtf8.
        EXPECT_EQ(test::LabelText(Nth(QStringLiteral("SummaryValue"), 3)), QString::fromUtf8(row.Summary));
        EXPECT_EQ(test::LabelText(Nth(QStringLiteral("StepNote"), 4)), QString::fromUtf8(row.Note));
        // Comparing with a filled optional tells a stored "false" from a setting that was never
        // saved: switching reports off must be written too.
        EXPECT_EQ(m_harness.Stored().SendCrashReports, std::optional<bool>(row.Crash));
        // Returns to the privacy page, which the next row requires to be visible. After the last
        // row the wizard is therefore there again, and the click after the loop brings it back to
        // the summary.
        Click(Nth(QStringLiteral("SummaryChange"), 3));
    }

    Click(Button("PrimaryButton"));
    ASSERT_TRUE(wizard.IsSummary());
    EXPECT_EQ(test::LabelText(Nth(QStringLiteral("SummaryName"), 1)), QStringLiteral("Git"));
    Click(Nth(QStringLiteral("SummaryChange"), 1));
    EXPECT_TRUE(Named(QStringLiteral("GitStep"))->isVisible());
    // A page reached through "Change" keeps its ordinary Back and Continue buttons.
    EXPECT_TRUE(Button("BackButton")->isVisible());
    EXPECT_EQ(Button("PrimaryButton")->text(), QStringLiteral("Continue"));
}

} // namespace
} // namespace velmor
