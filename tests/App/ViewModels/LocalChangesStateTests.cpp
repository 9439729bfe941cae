// What the local-changes panel shows: branch states, commit lists, the commit box and its
// rules, signing, partial files, the filter and the selection.
#include "App/ViewModels/LocalCommitViewModel.h"
#include "LocalChangesFixture.h"
#include "ViewModelWaits.h"
#include "common/settle/Settle.h"

#include <QSignalSpy>

namespace velmor {
namespace {

class LocalChangesState : public test::LocalChangesTest
{
};

// Only the first line is measured and carriage returns do not count. Up to 50 is fine, 51 to 72 is
// long and from 73 on it is too long. The two flags exclude each other: at 73 the summary is no
// longer "long".
TEST_F(LocalChangesState, SummaryLengthsAndCarriageReturns)
{
    Open();
    struct Case
    {
        QString Message;
        QString LengthText;
        bool Long;
        bool TooLong;
    };
    // The third case has 72 characters before the line break, so its body does not push it over
    // the limit. The two with "\r" would read 51 and 52 if carriage returns were counted.
    const std::vector<Case> cases{
        {QString(50, 'x'), "50 / 50", false, false},
        {QString(51, 'x'), "51 / 50", true, false},
        {QString(72, 'x') + "\nbody that does not count", "72 / 50", true, false},
        {QString(73, 'x'), "73 / 50", false, true},
        {QString(50, 'x') + "\r\nbody", "50 / 50", false, false},
        {"\r" + QString(50, 'x') + "\r", "50 / 50", false, false},
        {"", "0 / 50", false, false},
    };
    for (const Case& c : cases) {
        m_panel->SetMessage(c.Message);
        EXPECT_EQ(m_panel->SummaryLengthText(), c.LengthText) << c.Message.toStdString();
        EXPECT_EQ(m_panel->IsSummaryLong(), c.Long) << c.Message.toStdString();
        EXPECT_EQ(m_panel->IsSummaryTooLong(), c.TooLong) << c.Message.toStdString();
    }
}

TEST_F(LocalChangesState, TheAmendRuleLoadsTheLastMessageAndTakesOnlyItBack)
{
    Open();
    m_panel->SetAmend(true);
    // The message is fetched asynchronously, so it is not there yet when SetAmend returns.
    ASSERT_TRUE(test::WaitUntil(m_panel.get(), [this] { return m_panel->Message() == "first"; }));
    EXPECT_EQ(m_panel->CommitLabel(), "Amend " + Git({"rev-parse", "--short=7", "HEAD"}));
    // Nothing is staged, yet amending is allowed, as rewording the last commit is change enough.
    EXPECT_TRUE(m_panel->CanCommit());
    m_panel->SetAmend(false);
    // The text is still exactly what was loaded, so switching amend off takes it away again.
    EXPECT_EQ(m_panel->Message(), "");
    EXPECT_EQ(m_panel->CommitLabel(), "Commit 0 files");

    m_panel->SetAmend(true);
    ASSERT_TRUE(test::WaitUntil(m_panel.get(), [this] { return !m_panel->Message().isEmpty(); }));
    m_panel->SetMessage(QStringLiteral("first, reworded"));
    m_panel->SetAmend(false);
    // Once edited, the text belongs to the user and stays when amend is switched off.
    EXPECT_EQ(m_panel->Message(), "first, reworded");

    // A message typed first is never replaced.
    m_panel->SetAmend(true);
    // The expected result is that nothing happens, so there is no change to wait for; settling
    // gives a late load the chance to show itself.
    test::Settle();
    EXPECT_EQ(m_panel->Message(), "first, reworded");
}

TEST_F(LocalChangesState, DetachedHeadShowsTheCommitAndCannotPush)
{
    m_repository.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second"));
    // The second commit is there so that HEAD~1 exists. Detached, the panel has no branch and
    // shows the first seven characters of the commit's id as the name.
    Git({"checkout", "--quiet", "--detach", "HEAD~1"});
    Open();
    EXPECT_EQ(m_panel->BranchName(), Git({"rev-parse", "--short=7", "HEAD"}));
    EXPECT_FALSE(m_panel->Branch());
    EXPECT_FALSE(m_panel->CanPush());
    EXPECT_FALSE(m_panel->PushCommand()->CanExecute());
}

TEST_F(LocalChangesState, AnEmptyRepositoryHasNoCommitsYet)
{
    const QString empty = m_repository.CreateRepository(QStringLiteral("empty"));
    // Open works on the fixture's clone, so its steps are repeated here for the empty repository,
    // with the host linked before the refresh.
    m_git = test::Await(GitRepository::OpenAsync(empty, {}));
    m_panel = std::make_unique<LocalChangesViewModel>(m_host, m_git, QStringList(), m_time);
    m_host.Panel = m_panel.get();
    Refresh();
    EXPECT_EQ(m_panel->BranchName(), "No commits yet");
    EXPECT_EQ(m_panel->Commits()->Count(), 0);
    EXPECT_FALSE(m_panel->CanPush());
    m_panel->SetMessage(QStringLiteral("first"));
    m_panel->SetAmend(true);
    // There is a message and amend is on, but there is no commit to amend.
    EXPECT_FALSE(m_panel->CanCommit());
    EXPECT_FALSE(m_panel->CommitCommand()->CanExecute());
}

TEST_F(LocalChangesState, WithoutUpstreamOrDefaultBranchTheBranchCommitsAreTheUnpushedOnes)
{
    // Removing the remote also removes origin/main and the tracking set up for it, and the rename
    // leaves no main either. With nothing to compare against, both commits count as unpushed.
    Git({"remote", "remove", "origin"});
    Git({"branch", "-m", "main", "trunk"});
    m_repository.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second"));
    Open();
    EXPECT_EQ(m_panel->PushLabel(), "Publish");
    EXPECT_EQ(m_panel->UpstreamText(), "Not published yet");
    EXPECT_EQ(m_panel->Ahead(), 2);
    EXPECT_FALSE(m_panel->HasDefaultBranch());
    // The label falls back to "vs main" although no such branch was found.
    EXPECT_EQ(m_panel->DefaultBranchLabel(), "vs main");
    EXPECT_FALSE(m_panel->AllPushed());
    EXPECT_EQ(m_panel->CommitsTitle(), QStringLiteral("UNPUSHED \u00B7 2"));
    const auto* newest = m_panel->Commits()->At<LocalCommitViewModel>(0);
    EXPECT_EQ(newest->Subject(), "second");
    EXPECT_FALSE(newest->IsPushed());
    EXPECT_EQ(newest->Details(), newest->Commit().Id.left(7) + QStringLiteral(" \u00B7 ") + newest->Age());

    // Without a default branch the comparison has no base, so the same two commits are listed
    // under the other title, newest first.
    m_panel->ShowBranchCommitsCommand()->Execute();
    EXPECT_EQ(m_panel->CommitsTitle(), QStringLiteral("COMMITS VS MAIN \u00B7 2"));
    EXPECT_EQ(m_panel->Commits()->At<LocalCommitViewModel>(1)->Subject(), "first");
    EXPECT_FALSE(m_panel->IsUnpushedShown());
}

// The branch holds "pushed" and then "local" on top of main. Against origin/feature one commit is
// ahead, against origin/main there are two, and the older of these is marked as pushed.
TEST_F(LocalChangesState, TheBranchCommitsAgainstTheDefaultBranchMarkWhatIsPushed)
{
    Git({"checkout", "--quiet", "-b", "feature"});
    m_repository.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("pushed"));
    Git({"push", "--quiet", "-u", "origin", "feature"});
    m_repository.CommitFile(QStringLiteral("c.txt"), "c\n", QStringLiteral("local"));
    Open();
    EXPECT_EQ(m_panel->DefaultBranch(), "origin/main");
    EXPECT_EQ(m_panel->DefaultBranchLabel(), "vs main");
    EXPECT_EQ(m_panel->UpstreamText(), "Tracking origin/feature");
    EXPECT_EQ(m_panel->AheadText(), QStringLiteral("\u21911"));
    EXPECT_EQ(m_panel->BehindText(), QStringLiteral("\u21930"));
    EXPECT_EQ(m_panel->Commits()->Count(), 1);

    QSignalSpy changed(m_panel.get(), &ObservableObject::PropertyChanged);
    m_panel->SetCompareWithDefault(true);
    QStringList names;
    for (const QList<QVariant>& signal : changed)
        names << signal.at(0).toString();
    // Checks just that these names are among the changes; their order is left open.
    EXPECT_TRUE(names.contains("CommitsTitle") && names.contains("IsUnpushedShown") && names.contains("AllPushed"));
    ASSERT_EQ(m_panel->Commits()->Count(), 2);
    EXPECT_FALSE(m_panel->Commits()->At<LocalCommitViewModel>(0)->IsPushed());
    EXPECT_TRUE(m_panel->Commits()->At<LocalCommitViewModel>(1)->IsPushed());

    // The row itself is the command's parameter, and the host is asked for its full id. Index 1 is
    // the older commit, hence HEAD~1.
    m_panel->OpenCommitCommand()->Execute(QVariant::fromValue(m_panel->Commits()->At<LocalCommitViewModel>(1)));
    EXPECT_EQ(m_host.Shown, QStringList{"Commit " + Git({"rev-parse", "HEAD~1"})});
}

TEST_F(LocalChangesState, SigningTextFollowsTheConfiguration)
{
    struct Case
    {
        std::optional<const char*> Sign;
        std::optional<const char*> Format;
        std::optional<QString> Text;
    };
    // The sign setting is read without regard to case, as git does with booleans, so "TRUE"
    // counts. The format is compared exactly: "SSH" is not "ssh" and ends up as GPG, like a format
    // that is not set. With signing off, the format does not matter.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, std::nullopt},
        {"false", "ssh", std::nullopt},
        {"TRUE", std::nullopt, QStringLiteral("Signed (GPG)")},
        {"true", "ssh", QStringLiteral("Signed (SSH)")},
        {"true", "x509", QStringLiteral("Signed (X.509)")},
        {"true", "openpgp", QStringLiteral("Signed (GPG)")},
        {"true", "SSH", QStringLiteral("Signed (GPG)")},
    };
    for (const Case& c : cases) {
        // The cases share one repository, so the settings of the last one are cleared first. Git
        // reports an error when the key is not there, as in the first round, so the call must be
        // one that puts up with failure.
        for (const QString& key : {QStringLiteral("commit.gpgsign"), QStringLiteral("gpg.format")})
            m_repository.TryGitIn(m_repository.Path(), {QStringLiteral("config"), QStringLiteral("--unset"), key});
        if (c.Sign)
            Git({"config", "commit.gpgsign", QString::fromLatin1(*c.Sign)});
        if (c.Format)
            Git({"config", "gpg.format", QString::fromLatin1(*c.Format)});
        // A new panel for each case, because a panel checks the signing settings just once.
        Open();
        EXPECT_EQ(m_panel->SigningText(), c.Text) << c.Sign.value_or("-") << " " << c.Format.value_or("-");
    }
}

TEST_F(LocalChangesState, TheSigningCheckRunsOnce)
{
    Open();
    Git({"config", "commit.gpgsign", "true"});
    // Open has already refreshed once, with signing off. The changed setting is not picked up by
    // this second refresh; it takes a new panel.
    Refresh();
    EXPECT_FALSE(m_panel->SigningText());
}

TEST_F(LocalChangesState, AFileInBothListsIsPartialInBoth)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "staged\n");
    Git({"add", "a.txt"});
    // Written after the add, so the index holds "staged" and the disk holds more: a.txt is in both
    // lists, with a tip that differs by side.
    m_repository.WriteFile(QStringLiteral("a.txt"), "staged and more\n");
    m_repository.WriteFile(QStringLiteral("b.txt"), "only unstaged\n");
    Open();
    const LocalFileViewModel* unstaged = Row(m_panel->Unstaged(), QStringLiteral("a.txt"));
    const LocalFileViewModel* staged = Row(m_panel->Staged(), QStringLiteral("a.txt"));
    ASSERT_TRUE(unstaged && staged);
    EXPECT_TRUE(unstaged->IsPartial());
    EXPECT_EQ(unstaged->PartialTip(), "Some changes are staged");
    EXPECT_TRUE(staged->IsPartial());
    EXPECT_EQ(staged->PartialTip(), "Also has unstaged changes");
    EXPECT_FALSE(Row(m_panel->Unstaged(), QStringLiteral("b.txt"))->IsPartial());
    EXPECT_TRUE(m_panel->IsPartial(QStringLiteral("a.txt")));
    EXPECT_FALSE(m_panel->IsPartial(QStringLiteral("b.txt")));
    // A null path, as when no file is selected, is not partial.
    EXPECT_FALSE(m_panel->IsPartial(QString()));
    // Files are counted by path, so a.txt counts once although it has two rows. The commit label
    // counts the staged files alone.
    EXPECT_EQ(m_panel->ChangedFileCount(), 2);
    EXPECT_EQ(m_panel->CommitLabel(), "Commit 1 file");
}

TEST_F(LocalChangesState, TheFilterAndTheDocumentsSelectionPickTheRows)
{
    m_repository.WriteFile(QStringLiteral("src/app.c"), "int main;\n");
    m_repository.WriteFile(QStringLiteral("docs/src.md"), "text\n");
    m_repository.WriteFile(QStringLiteral("a.txt"), "a2\n");
    Git({"add", "a.txt"});
    // The filter is trimmed and ignores case, so this becomes "src/". It matches src/app.c but not
    // docs/src.md, where a dot follows "src".
    m_host.Filter = QStringLiteral(" SRC/ ");
    Open();
    EXPECT_EQ(Paths(m_panel->Unstaged()), QStringList{"src/app.c"});
    EXPECT_EQ(m_panel->Staged()->Count(), 0);
    // Counts all the changed files, including the two the filter hides.
    EXPECT_EQ(m_panel->ChangedFileCount(), 3);
    const LocalFileViewModel* app = Row(m_panel->Unstaged(), QStringLiteral("src/app.c"));
    EXPECT_EQ(app->Name(), "app.c");
    EXPECT_EQ(app->Folder(), "src");
    EXPECT_TRUE(app->IsAdded());

    m_host.Filter.clear();
    // The panel reads the filter from the host when told that it has changed; setting the host's
    // field alone does nothing.
    m_panel->OnFilterChanged();
    EXPECT_EQ(m_panel->Unstaged()->Count(), 2);
    EXPECT_EQ(Row(m_panel->Staged(), QStringLiteral("a.txt"))->Folder(), "");

    m_host.SelectedPath = QStringLiteral("a.txt");
    m_panel->OnSelectedFileChanged();
    // The path fits, but the host still shows the unstaged source. A row is selected when both its
    // list and its path match, so the staged row has to wait for the source to change.
    EXPECT_FALSE(Row(m_panel->Staged(), QStringLiteral("a.txt"))->IsSelected());
    m_host.Source = ChangeSource::Staged();
    m_panel->OnSourceChanged();
    EXPECT_TRUE(Row(m_panel->Staged(), QStringLiteral("a.txt"))->IsSelected());
    EXPECT_FALSE(Row(m_panel->Unstaged(), QStringLiteral("src/app.c"))->IsSelected());

    Row(m_panel->Unstaged(), QStringLiteral("src/app.c"))->OpenCommand()->Execute();
    EXPECT_EQ(m_host.Shown, QStringList{"Unstaged src/app.c"});
}

TEST_F(LocalChangesState, TheAgentCommandFollowsTheSource)
{
    Open();
    // A commit has no form of its own and gets the same command as unstaged changes.
    const std::vector<std::pair<ChangeSource, QString>> cases{
        {ChangeSource::Unstaged(), "/velmor-review --local"},
        {ChangeSource::Staged(), "/velmor-review --local --staged"},
        {ChangeSource::Commit(QStringLiteral("HEAD")), "/velmor-review --local"},
    };
    for (const auto& [source, command] : cases) {
        m_host.Source = source;
        QSignalSpy changed(m_panel.get(), &ObservableObject::PropertyChanged);
        m_panel->OnSourceChanged();
        EXPECT_EQ(m_panel->AgentCommand(), command);
        // Announced on every change of source, even in the first case, where the command is the
        // one the panel already had.
        EXPECT_TRUE(changed.contains(QList<QVariant>{QStringLiteral("AgentCommand")}));
    }
}

} // namespace
} // namespace velmor
