// The local-changes panel's operations on real clones, with git asked afterwards what
// they did.
#include "LocalChangesFixture.h"

namespace velmor {
namespace {

class LocalChangesOperations : public test::LocalChangesTest
{
};

TEST_F(LocalChangesOperations, StagesAndUnstagesEverything)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "a2\n");
    m_repository.WriteFile(QStringLiteral("b.txt"), "new\n");
    Open();
    // One file is modified and the other untracked; both count as unstaged, and staging everything
    // must take the untracked one along.
    EXPECT_EQ(Paths(m_panel->Unstaged()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(m_panel->UnstagedTitle(), QStringLiteral("UNSTAGED \u00B7 2"));
    EXPECT_TRUE(m_panel->NothingStaged());
    EXPECT_FALSE(m_panel->UnstageAllCommand()->CanExecute());

    Run(m_panel->StageAllCommand());
    // Git is asked directly, so a panel that merely moved its rows would fail here. The expected
    // text has no final newline because the helper trims git's output.
    EXPECT_EQ(Git({"diff", "--cached", "--name-only"}), "a.txt\nb.txt");
    EXPECT_EQ(Paths(m_panel->Staged()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_TRUE(m_panel->NothingUnstaged());
    EXPECT_FALSE(m_panel->StageAllCommand()->CanExecute());
    EXPECT_EQ(m_panel->CommitLabel(), "Commit 2 files");

    Run(m_panel->UnstageAllCommand());
    EXPECT_EQ(Git({"diff", "--cached", "--name-only"}), "");
    EXPECT_EQ(m_panel->Staged()->Count(), 0);
    EXPECT_FALSE(m_panel->IsBusy());
}

// A staged rename is two entries in the index: a.txt deleted and moved.txt added. The row carries
// the new name, so unstaging that path alone would leave the deletion of a.txt staged.
TEST_F(LocalChangesOperations, AStagedRenameUnstagedFromItsRowLeavesTheIndexUnderBothNames)
{
    Git({"mv", "a.txt", "moved.txt"});
    Open();
    LocalFileViewModel* row = Row(m_panel->Staged(), QStringLiteral("moved.txt"));
    ASSERT_TRUE(row);

    Run(row->MoveCommand());

    EXPECT_EQ(Git({"diff", "--cached", "--name-status"}), "");
    // Git prints " D a.txt" and the helper's trimming takes off the leading blank. A deletion
    // still in the index would read "D  a.txt", with two spaces.
    EXPECT_EQ(Git({"status", "--porcelain"}), "D a.txt\n?? moved.txt"); // the first column (the index) is blank
}

TEST_F(LocalChangesOperations, MovesAFileByKindAndPath)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "a2\n");
    Open();
    // The kind says which list the file is in now, and the move takes it to the other one.
    Await(m_panel->MoveFileAsync(ChangeSourceKind::Unstaged, QStringLiteral("a.txt")));
    EXPECT_EQ(Git({"diff", "--cached", "--name-only"}), "a.txt");
    EXPECT_EQ(Paths(m_panel->Staged()), QStringList{"a.txt"});

    Await(m_panel->MoveFileAsync(ChangeSourceKind::Staged, QStringLiteral("a.txt")));
    EXPECT_EQ(Git({"diff", "--cached", "--name-only"}), "");
    EXPECT_EQ(Paths(m_panel->Unstaged()), QStringList{"a.txt"});
}

TEST_F(LocalChangesOperations, DiscardsAFileAndUndoesItByteForByte)
{
    m_repository.CommitFile(QStringLiteral("crlf.txt"), "one\r\ntwo\r\n", QStringLiteral("crlf"));
    // Changes one line and adds another, with CRLF throughout, so a discard or undo that converted
    // line ends would show up in the comparison.
    const QByteArray edited = "one\r\nTWO\r\nthree\r\n";
    m_repository.WriteFile(QStringLiteral("crlf.txt"), edited);
    Open();

    Run(Row(m_panel->Unstaged(), QStringLiteral("crlf.txt"))->DiscardCommand());
    EXPECT_EQ(Read(QStringLiteral("crlf.txt")), "one\r\ntwo\r\n");
    EXPECT_EQ(Notice(), "Discarded changes to crlf.txt.");
    EXPECT_EQ(m_panel->NoticeSeverity(), InfoBarSeverity::Success);
    EXPECT_TRUE(m_panel->CanUndo());
    EXPECT_TRUE(m_panel->NothingUnstaged());

    Run(m_panel->UndoCommand());
    EXPECT_EQ(Read(QStringLiteral("crlf.txt")), edited);
    // A successful undo uses up the offer and clears its notice; the file is back among the
    // unstaged ones.
    EXPECT_FALSE(Notice());
    EXPECT_FALSE(m_panel->CanUndo());
    EXPECT_EQ(Paths(m_panel->Unstaged()), QStringList{"crlf.txt"});
}

TEST_F(LocalChangesOperations, AnotherNoticeKeepsTheDiscardUndoable)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "mine\n");
    Open();
    Await(m_panel->DiscardFilesAsync({QStringLiteral("a.txt")}));
    ASSERT_TRUE(m_panel->CanUndo());

    // A plain message replaces the text of the notice but not the offer behind it, unlike an
    // error, which withdraws it.
    m_panel->ShowMessage(QStringLiteral("Notes received."));
    EXPECT_EQ(Notice(), "Notes received.");
    EXPECT_TRUE(m_panel->CanUndo());

    Run(m_panel->UndoCommand());
    EXPECT_EQ(Read(QStringLiteral("a.txt")), "mine\n");
}

TEST_F(LocalChangesOperations, UndoKeepsAnEditMadeSinceTheDiscard)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "discarded\n");
    Open();
    Run(Row(m_panel->Unstaged(), QStringLiteral("a.txt"))->DiscardCommand());
    ASSERT_TRUE(m_panel->CanUndo());
    // The discard left "a\n" in the file. Undo finds other text there, so the newer edit wins and
    // "discarded\n" is not written back.
    m_repository.WriteFile(QStringLiteral("a.txt"), "typed since\n");

    Run(m_panel->UndoCommand());
    EXPECT_EQ(Read(QStringLiteral("a.txt")), "typed since\n");
    EXPECT_EQ(Notice(), "a.txt changed since it was discarded; nothing was restored.");
    EXPECT_EQ(m_panel->NoticeSeverity(), InfoBarSeverity::Error);
    // The offer is spent even though nothing was restored, so the user is not invited to repeat an
    // undo that was refused.
    EXPECT_FALSE(m_panel->CanUndo());
    EXPECT_EQ(Paths(m_panel->Unstaged()), QStringList{"a.txt"});
}

TEST_F(LocalChangesOperations, AFailedDiscardOffersNoUndo)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "mine\n");
    Open();
    Await(m_panel->DiscardFilesAsync({QStringLiteral("a.txt")}));
    ASSERT_TRUE(m_panel->CanUndo());

    // The path does not exist, so this discard fails. It also ends the offer from the first one;
    // otherwise Undo beside the error would bring back a.txt, which has nothing to do with it.
    Await(m_panel->DiscardFilesAsync({QStringLiteral("not-there.txt")}));
    EXPECT_EQ(m_panel->NoticeSeverity(), InfoBarSeverity::Error);
    EXPECT_FALSE(m_panel->CanUndo());
    EXPECT_FALSE(m_panel->UndoCommand()->CanExecute());
}

TEST_F(LocalChangesOperations, UndoIsWithdrawnByAnErrorOrDismissingTheNotice)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "mine\n");
    Open();
    const std::vector<std::pair<const char*, std::function<void()>>> withdrawals{
        {"an error", [this] { m_panel->ShowError(QStringLiteral("Something failed.")); }},
        {"dismissing", [this] { m_panel->DismissNoticeCommand()->Execute(); }},
    };
    for (const auto& [name, withdraw] : withdrawals) {
        // The round before left the committed "a\n" in the file, so the edit is written again to
        // have something to discard.
        m_repository.WriteFile(QStringLiteral("a.txt"), "mine\n");
        Await(m_panel->DiscardFilesAsync({QStringLiteral("a.txt")}));
        ASSERT_TRUE(m_panel->CanUndo()) << name;
        withdraw();
        EXPECT_FALSE(m_panel->CanUndo()) << name;
        EXPECT_FALSE(m_panel->UndoCommand()->CanExecute()) << name;
        // Running the command although it is disabled must not restore "mine\n" either: the saved
        // text is no longer on offer, and not just the button greyed out.
        Run(m_panel->UndoCommand());
        EXPECT_EQ(Read(QStringLiteral("a.txt")), "a\n") << name;
    }
}

TEST_F(LocalChangesOperations, ARequestWhileBusyIsDropped)
{
    m_repository.WriteFile(QStringLiteral("a.txt"), "mine\n");
    Open();
    // The task starts at once and the panel is busy as soon as RunAsync returns, while staging is
    // still to be awaited. That gap is what the test needs.
    QCoro::Task<> stage = m_panel->RunAsync([this](std::stop_token) { return m_git->StageAsync({QStringLiteral("a.txt")}, {}); });
    ASSERT_TRUE(m_panel->IsBusy());
    EXPECT_FALSE(m_panel->PushCommand()->CanExecute());
    // Returns without doing its work because the panel is busy. The request is dropped, not
    // queued: the file still reads "mine\n" after staging has ended.
    Await(m_panel->DiscardFilesAsync({QStringLiteral("a.txt")}));
    Await(std::move(stage));

    EXPECT_EQ(Read(QStringLiteral("a.txt")), "mine\n");
    EXPECT_FALSE(m_panel->CanUndo());
    EXPECT_FALSE(m_panel->IsBusy());
}

TEST_F(LocalChangesOperations, CommitsAmendsAndSignsOff)
{
    m_repository.WriteFile(QStringLiteral("b.txt"), "b\n");
    Open();
    Run(m_panel->StageAllCommand());
    m_panel->SetMessage(QStringLiteral("Add b"));
    ASSERT_TRUE(m_panel->CommitCommand()->CanExecute());

    Run(m_panel->CommitCommand());
    const QString head = Git({"rev-parse", "HEAD"});
    EXPECT_EQ(Git({"log", "-1", "--format=%s"}), "Add b");
    EXPECT_EQ(Notice(), "Committed " + head.left(7) + ".");
    EXPECT_EQ(m_panel->Message(), "");
    EXPECT_EQ(m_panel->Ahead(), 1);
    EXPECT_EQ(m_panel->PushLabel(), QStringLiteral("Push \u21911"));
    EXPECT_EQ(m_panel->CommitsTitle(), QStringLiteral("UNPUSHED \u00B7 1"));

    m_panel->SetAmend(true);
    // The last message is loaded asynchronously after the switch, so the test waits for it before
    // rewording it.
    ASSERT_TRUE(test::WaitUntil(m_panel.get(), [this] { return m_panel->Message() == "Add b"; }));
    m_panel->SetMessage(QStringLiteral("Add b, signed"));
    m_panel->SetSignOff(true);
    Run(m_panel->CommitCommand());

    const QString amended = Git({"rev-parse", "HEAD"});
    // The fixture's commit and the amended one. A plain second commit would have made it 3.
    EXPECT_EQ(Git({"rev-list", "--count", "HEAD"}), "2");
    // The sign-off is added after a blank line, from the name and address git has for the
    // committer.
    EXPECT_EQ(Git({"log", "-1", "--format=%B"}), "Add b, signed\n\nSigned-off-by: Ada Tester <ada@example.com>");
    EXPECT_EQ(Notice(), "Amended " + amended.left(7) + ".");
    // Amend switches itself off afterwards, so the next commit does not rewrite this one as well.
    EXPECT_FALSE(m_panel->Amend());
}

TEST_F(LocalChangesOperations, PushesAndPublishes)
{
    m_repository.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second"));
    Open();
    ASSERT_TRUE(m_panel->CanPush());
    Run(m_panel->PushCommand());
    // Reads the bare remote itself, since the panel's own count could be wrong in step with its
    // notice.
    EXPECT_EQ(m_repository.GitIn(m_remote, {"rev-parse", "main"}), Git({"rev-parse", "HEAD"}));
    EXPECT_EQ(Notice(), "Pushed.");
    EXPECT_EQ(m_panel->Ahead(), 0);
    EXPECT_FALSE(m_panel->CanPush());
    EXPECT_TRUE(m_panel->AllPushed());

    // The new branch has no upstream and was made outside the panel, hence the refresh. The same
    // command then publishes: it pushes and sets up tracking.
    Git({"checkout", "--quiet", "-b", "feature"});
    Refresh();
    EXPECT_EQ(m_panel->PushLabel(), "Publish");
    EXPECT_EQ(m_panel->UpstreamText(), "Not published yet");
    Run(m_panel->PushCommand());
    EXPECT_EQ(m_panel->UpstreamText(), "Tracking origin/feature");
    EXPECT_EQ(m_repository.GitIn(m_remote, {"rev-parse", "feature"}), Git({"rev-parse", "HEAD"}));
}

TEST_F(LocalChangesOperations, CommitAndPushReportsThePushOrItsFailure)
{
    m_repository.WriteFile(QStringLiteral("b.txt"), "b\n");
    Open();
    Run(m_panel->StageAllCommand());
    m_panel->SetMessage(QStringLiteral("Add b"));
    Run(m_panel->CommitAndPushCommand());
    EXPECT_EQ(Notice(), "Committed " + Git({"rev-parse", "--short=7", "HEAD"}) + " and pushed.");
    EXPECT_EQ(m_repository.GitIn(m_remote, {"rev-parse", "main"}), Git({"rev-parse", "HEAD"}));

    // Without a remote the push must fail, but only after the commit has been made. The commit
    // stays, the message box is cleared as after any commit, and the notice is left to tell of the
    // push.
    Git({"remote", "remove", "origin"});
    m_repository.WriteFile(QStringLiteral("c.txt"), "c\n");
    Refresh();
    Run(m_panel->StageAllCommand());
    m_panel->SetMessage(QStringLiteral("Add c"));
    Run(m_panel->CommitAndPushCommand());
    EXPECT_EQ(Git({"log", "-1", "--format=%s"}), "Add c");
    EXPECT_EQ(Notice(), "There is no remote to push to.");
    EXPECT_TRUE(m_panel->IsNoticeError());
    EXPECT_EQ(m_panel->NoticeSeverity(), InfoBarSeverity::Error);
    EXPECT_EQ(m_panel->Message(), "");
    EXPECT_FALSE(m_panel->IsBusy());
}

TEST_F(LocalChangesOperations, AHookRefusingTheCommitIsAnErrorNotice)
{
    // Git runs this hook before it makes a commit, and the exit code 1 stops it. What the hook
    // writes to its error output is what the notice has to pass on.
    test::TestRepository::WriteScript(m_repository.Path() + "/.git/hooks/pre-commit", "#!/bin/sh\necho 'no commits today' >&2\nexit 1\n");
    m_repository.WriteFile(QStringLiteral("b.txt"), "b\n");
    Open();
    Run(m_panel->StageAllCommand());
    m_panel->SetMessage(QStringLiteral("Add b"));
    Run(m_panel->CommitCommand());

    ASSERT_TRUE(Notice());
    EXPECT_TRUE(Notice()->contains("no commits today")) << Notice()->toStdString();
    EXPECT_TRUE(m_panel->IsNoticeError());
    // Nothing was committed, so the message and the staged file stay as they were and the user can
    // try again.
    EXPECT_EQ(m_panel->Message(), "Add b");
    EXPECT_EQ(Paths(m_panel->Staged()), QStringList{"b.txt"});
}

} // namespace
} // namespace velmor
