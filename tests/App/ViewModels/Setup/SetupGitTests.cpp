/*
 * Takes the wizard's git step through real git commands and a home folder that belongs to the
 * harness. The tests load git's state first, go to step 4 and continue, which registers the merge
 * tool, then links the command, and then moves to step 5. What was written is read back from git's
 * global configuration and from the link itself. Changing a setting by hand between two steps
 * serves as a marker: if the wizard wrote again, the change would be gone.
 */
#include "SetupTestSupport.h"

#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/Setup/SetupStepItem.h"

#include "common/Await.h"
#include "common/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::SetupHarness;
using test::ShownText;

// The wizard is made with this path, and it has to turn up unchanged in both the merge command and
// the target of the link.
const QString WizardExe = QStringLiteral("/opt/velmor/velmor");
// The raw string keeps the dollar names literal, as git's shell fills them in when the tool runs.
// The quotes hold paths with spaces together.
const QString MergeCommandLine = QStringLiteral(R"("/opt/velmor/velmor" merge "$BASE" "$LOCAL" "$REMOTE" "$MERGED")");
// The same preview stands for three situations: the option is off, the tool is already registered,
// or git cannot be run.
const QString NothingWrittenPreview = QStringLiteral("# Nothing will be written to your .gitconfig");

QString CommandLinkPath(const SetupHarness& harness)
{
    return harness.Home() + QStringLiteral("/.local/bin/velmor");
}

TEST(SetupGitTests, ContinuingRegistersTheMergeToolAndLinksTheCommand)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make(WizardExe);
    // The status is a placeholder until LoadAsync has finished, so the state of the registration
    // means nothing before that.
    EXPECT_EQ(wizard.MergetoolStatus(), QStringLiteral("Checking git's configuration…"));
    Await(wizard.LoadAsync());
    EXPECT_FALSE(wizard.MergetoolRegistered());
    EXPECT_NE(wizard.MergetoolStatus(), QStringLiteral("Checking git's configuration…"));
    EXPECT_TRUE(wizard.ShowsPathOption());
    EXPECT_TRUE(wizard.AddToPath());
    EXPECT_EQ(wizard.PathDescription(), QStringLiteral("Links velmor into %1/.local/bin, which most shells search.").arg(harness.Home()));
    EXPECT_EQ(wizard.GitConfigLabel(), QStringLiteral("Added to your global .gitconfig"));
    EXPECT_EQ(wizard.GitConfigPreview(), wizard.Given().GitTools->MergetoolConfig());
    QStringList announced;
    // Connected after loading, so that the list holds only what the switch announces. It goes on
    // growing later and is therefore compared straight after the change.
    QObject::connect(&wizard, &ObservableObject::PropertyChanged, [&announced](const QString& name) { announced.append(name); });
    wizard.SetUseMergetool(false);
    // The property itself is announced first, followed by the two texts derived from it; without
    // those, a bound view would keep the old preview and label.
    EXPECT_EQ(announced, QStringList({"UseMergetool", "GitConfigPreview", "GitConfigLabel"}));
    EXPECT_EQ(wizard.GitConfigPreview(), NothingWrittenPreview);
    EXPECT_EQ(wizard.GitConfigLabel(), QStringLiteral("Your .gitconfig stays as it is"));
    wizard.SetUseMergetool(true);

    wizard.GoTo(4);
    Await(wizard.NextAsync());
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_EQ(harness.GlobalGit("merge.tool"), QStringLiteral("velmor"));
    EXPECT_EQ(harness.GlobalGit("mergetool.velmor.cmd"), MergeCommandLine);
    EXPECT_EQ(harness.GlobalGit("mergetool.velmor.trustExitCode"), QStringLiteral("true"));
    EXPECT_EQ(QFileInfo(CommandLinkPath(harness)).symLinkTarget(), WizardExe);
    EXPECT_TRUE(wizard.MergetoolRegistered());
    // The option is still on, but once the tool is registered there is nothing left to write.
    EXPECT_EQ(wizard.GitConfigPreview(), NothingWrittenPreview);
    EXPECT_EQ(wizard.Summary()->At(1)->property("Value").toString(), QStringLiteral("mergetool"));
    EXPECT_EQ(ShownText(wizard.StepItems()->At<SetupStepItem>(2)->property("Note")), QStringLiteral("mergetool"));
}

TEST(SetupGitTests, AMergeToolAlreadyRegisteredIsNotWrittenAgain)
{
    SetupHarness harness;
    // This first wizard only provides GitTools for the same program, so that the registration
    // exists before the wizard under test is made.
    harness.Make(WizardExe);
    Await(harness.Wizard->Given().GitTools->RegisterMergetoolAsync({}));
    SetupViewModel& wizard = harness.Make(WizardExe, std::nullopt);
    Await(wizard.LoadAsync());
    EXPECT_TRUE(wizard.MergetoolRegistered());
    EXPECT_EQ(wizard.GitConfigPreview(), NothingWrittenPreview);
    // Were the registration written again, the key removed here would come back.
    harness.Repository.GitIn(harness.Repository.Root(), {"config", "--global", "--unset", "mergetool.velmor.trustExitCode"});
    wizard.GoTo(4);
    Await(wizard.NextAsync());
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_EQ(harness.GlobalGit("mergetool.velmor.trustExitCode"), QString());
}

TEST(SetupGitTests, GitThatCannotRunTurnsTheMergeToolOff)
{
    SetupHarness harness;
    SetupViewModel& wizard = harness.Make(WizardExe);
    // An empty folder as the whole search path means no git can be found. It has to be in place
    // before LoadAsync asks git for its configuration.
    harness.Environment.Set("PATH", harness.Repository.CreateFolder(QStringLiteral("empty-bin")));
    Await(wizard.LoadAsync());
    EXPECT_TRUE(wizard.MergetoolStatus().startsWith(QStringLiteral("git could not be run: "))) << wizard.MergetoolStatus().toStdString();
    EXPECT_FALSE(wizard.UseMergetool());
    EXPECT_EQ(wizard.GitConfigPreview(), NothingWrittenPreview);
    // Loading has already switched the merge tool off. With the link off too, the step has no work
    // that could fail.
    wizard.SetAddToPath(false);
    wizard.GoTo(4);
    Await(wizard.NextAsync());
    EXPECT_EQ(wizard.Step(), 5) << "nothing to write, so the step moves on";
}

TEST(SetupGitTests, AFailedLinkKeepsTheStepAndTheMergeToolIsNotWrittenTwice)
{
    SetupHarness harness;
    QDir(harness.Home()).mkpath(QStringLiteral(".local/bin"));
    // An ordinary file sits where the link belongs. The wizard has to report it and leave it in
    // place, which makes the second half of the step fail.
    QFile other(CommandLinkPath(harness));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    SetupViewModel& wizard = harness.Make(WizardExe);
    Await(wizard.LoadAsync());
    wizard.GoTo(4);
    Await(wizard.NextAsync());
    // The wizard stays on the step and is no longer busy, so the user can press the button again.
    EXPECT_EQ(wizard.Step(), 4);
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_TRUE(ShownText(wizard.property("Error")).contains(CommandLinkPath(harness))) << ShownText(wizard.property("Error")).toStdString();
    EXPECT_EQ(harness.GlobalGit("merge.tool"), QStringLiteral("velmor")) << "registered before the failure";
    EXPECT_TRUE(wizard.MergetoolRegistered());

    // "vimdiff" is the marker: a second registration would set merge.tool back to "velmor".
    // Removing the file lets the link succeed this time.
    harness.Repository.GitIn(harness.Repository.Root(), {"config", "--global", "merge.tool", "vimdiff"});
    ASSERT_TRUE(QFile::remove(CommandLinkPath(harness)));
    Await(wizard.NextAsync());
    EXPECT_EQ(wizard.Step(), 5);
    EXPECT_EQ(ShownText(wizard.property("Error")), QStringLiteral("<none>"));
    EXPECT_EQ(harness.GlobalGit("merge.tool"), QStringLiteral("vimdiff"));
    EXPECT_EQ(QFileInfo(CommandLinkPath(harness)).symLinkTarget(), WizardExe);
}

} // namespace
} // namespace velmor
