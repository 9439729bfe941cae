// The repository form on real git: every conflicted file of a merge in progress, saved
// and staged, deleted, or refused when it is no text to merge.
#include "HeldReadRepository.h"
#include "MergeToolFolder.h"

#include "App/Merging/MergeViewModel.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// An upper bound: the waits return as soon as their condition holds, so it costs time just when a
// test fails.
constexpr int WaitMilliseconds = 20'000;

// The mark is added by hand because the encoder leaves it out by default.
QByteArray EncodeUtf16LeWithMark(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

// Builds a merge of "feature" into "main" that stops with conflicts. Each test writes the
// three versions of its files through the callbacks.
class MergeInRepository : public testing::Test
{
protected:
    struct Versions
    {
        // Filled by position in the tests, so the order base, main, feature matters.
        std::optional<QByteArray> Base, Main, Feature; // none: the file does not exist there
    };

    // Commits the base versions, then feature's on a new branch, then main's, and merges feature
    // into main. That makes main ours and feature theirs.
    void MergeFeature(const std::map<QString, Versions>& files)
    {
        // Removing a file that does not exist simply fails without effect, so a file may be absent
        // from any of the versions.
        const auto write = [this](const QString& path, const std::optional<QByteArray>& content) {
            if (content)
                m_repo.WriteFile(path, *content);
            else
                QFile::remove(m_repo.FilePath(path));
        };
        // Gives the base commit content even when none of the files has a base version.
        m_repo.WriteFile("README", "merge test\n");
        for (const auto& [path, versions] : files)
            write(path, versions.Base);
        m_repo.Commit("base");
        m_repo.Git({"switch", "--quiet", "-c", "feature"});
        for (const auto& [path, versions] : files)
            write(path, versions.Feature);
        // Stages removed files as well, so a missing version is committed as a deletion.
        m_repo.Git({"add", "--all"});
        m_feature = m_repo.Commit("feature");
        m_repo.Git({"switch", "--quiet", "main"});
        // The switch has put the base versions back on disk, so main's versions are written over
        // those and not over feature's.
        for (const auto& [path, versions] : files)
            write(path, versions.Main);
        m_repo.Git({"add", "--all"});
        m_main = m_repo.Commit("main");
        // Git reports a merge that stopped at conflicts through its exit code; success would mean
        // the test has nothing to resolve.
        EXPECT_NE(m_repo.TryGitIn(m_repo.Path(), {"merge", "--quiet", "feature"}).ExitCode, 0);
    }

    // Opens the real repository unless a test passes its own wrapper around it. The model comes
    // back after its first load has ended, with the first conflicted file read.
    std::unique_ptr<MergeViewModel> Load(std::shared_ptr<IGitRepository> repository = nullptr)
    {
        if (!repository)
            repository = Await(GitRepository::OpenAsync(m_repo.Path(), {}));
        auto model = std::make_unique<MergeViewModel>(MergeTarget::AllConflicts(), std::move(repository));
        Await(model->LoadAsync({}));
        return model;
    }

    // Selecting a file starts a read that ends later. The file counts as loaded once it is the
    // selected one and has either a merge or an error; false means the time ran out.
    static bool WaitForFile(MergeViewModel& model, const QString& path)
    {
        return QTest::qWaitFor(
            [&] { return model.SelectedFile() && model.SelectedFile()->Path() == path && (model.Merge() || model.ErrorMessage()); },
            WaitMilliseconds);
    }

    QString Unmerged() { return m_repo.Git({"ls-files", "--unmerged"}); }
    // A colon before the path names the staged version, which exists once the conflict is
    // resolved. The Git helper returns text without its final line break, so a staged "x
    // feature\n" reads as "x feature".
    QByteArray Staged(const QString& path) { return m_repo.Git({"cat-file", "blob", ":" + path}).toUtf8(); }
    // The fallback text keeps a missing file apart from an empty one.
    QByteArray OnDisk(const QString& path)
    {
        QFile file(m_repo.FilePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    test::TestRepository m_repo;
    QString m_main, m_feature;
};

TEST_F(MergeInRepository, SavingEachFileStagesItAndOpensTheFirstUnresolvedOneInListOrder)
{
    // Each file has a single conflict, so one use of a side resolves it completely.
    MergeFeature({{"a.txt", {"1\n2\n3\n", "1\nmain\n3\n", "1\nfeature\n3\n"}}, {"src/b.txt", {"x\n", "x main\n", "x feature\n"}}});
    const auto model = Load();
    EXPECT_EQ(model->OursLabel(), "main " + m_main.left(7));
    EXPECT_EQ(model->TheirsLabel(), "feature " + m_feature.left(7));
    ASSERT_EQ(model->Files()->Count(), 2);
    // The status starts with the file's folder, followed by its state.
    EXPECT_EQ(model->Files()->At<MergeFileViewModel>(1)->Status(), "src \u00B7 conflicted");

    // The second file first: saving it goes back to the first, which lies before it.
    model->SetSelectedFile(model->Files()->At<MergeFileViewModel>(1));
    // The side commands work on the loaded merge, so the choice has to wait until b.txt has been
    // read.
    ASSERT_TRUE(WaitForFile(*model, "src/b.txt"));
    model->UseTheirsCommand()->Execute();
    Await(model->SaveAsync());
    EXPECT_EQ(model->ErrorMessage(), std::nullopt);
    EXPECT_EQ(model->Files()->At<MergeFileViewModel>(1)->Status(), "src \u00B7 resolved");
    ASSERT_TRUE(WaitForFile(*model, "a.txt"));
    // One file is still open, so the closing message must not appear yet.
    EXPECT_EQ(model->DoneMessage(), std::nullopt);

    model->UseOursCommand()->Execute();
    Await(model->SaveAsync());
    EXPECT_EQ(model->DoneMessage(), "All conflicts are resolved and staged. Finish with git commit (or git rebase --continue).");
    EXPECT_EQ(Unmerged(), "");
    EXPECT_EQ(OnDisk("a.txt"), "1\nmain\n3\n");
    // Choosing the other side for this file shows that the choices of the two files do not mix.
    EXPECT_EQ(Staged("src/b.txt"), "x feature");
}

TEST_F(MergeInRepository, WithoutConflictsThereIsNothingToResolve)
{
    // A plain commit leaves no merge in progress, so there is no other branch to name and the
    // label falls back to "Theirs".
    m_repo.CommitFile("a.txt", "a\n", "base");
    const auto model = Load();
    EXPECT_EQ(model->Files()->Count(), 0);
    EXPECT_EQ(model->SelectedFile(), nullptr);
    EXPECT_EQ(model->DoneMessage(), "There are no conflicts to resolve.");
    EXPECT_EQ(model->TheirsLabel(), "Theirs");
}

TEST_F(MergeInRepository, AFileOursDeletedKeepsTheirsEncodingWhenSaved)
{
    // With ours deleted there is no local encoding to follow. Saving has to take over the mark,
    // the UTF-16 form and the "\r\n" endings from theirs, which the byte comparison below checks.
    const QByteArray theirs = EncodeUtf16LeWithMark("caf\u00E9\r\nfeature\r\n");
    MergeFeature({{"wide.txt", {EncodeUtf16LeWithMark("caf\u00E9\r\n"), std::nullopt, theirs}}});
    const auto model = Load();
    ASSERT_NE(model->Merge(), nullptr) << model->ErrorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(model->DeletionText(), model->OursLabel() + " deleted this file and " + model->TheirsLabel() +
                                         " changed it. Save the result to keep it, or delete it.");
    // Deleting is offered as an alternative to saving because one side no longer has the file.
    EXPECT_TRUE(model->DeleteFileCommand()->CanExecute());
    model->UseTheirsCommand()->Execute();
    Await(model->SaveAsync());
    EXPECT_EQ(model->ErrorMessage(), std::nullopt);
    EXPECT_EQ(OnDisk("wide.txt"), theirs);
    EXPECT_EQ(Unmerged(), "");
}

TEST_F(MergeInRepository, AFileTheirsDeletedCanBeDeleted)
{
    MergeFeature({{"gone.txt", {"base\n", "main\n", std::nullopt}}});
    const auto model = Load();
    // The sentence names the side that deleted first, so the labels swap places compared with a
    // file that ours deleted.
    EXPECT_EQ(model->DeletionText(), model->TheirsLabel() + " deleted this file and " + model->OursLabel() +
                                         " changed it. Save the result to keep it, or delete it.");
    // Deleting resolves the conflict too: the file leaves the disk and its removal is staged, so
    // nothing stays unmerged.
    Await(model->DeleteFileAsync());
    EXPECT_EQ(model->ErrorMessage(), std::nullopt);
    EXPECT_TRUE(model->Files()->At<MergeFileViewModel>(0)->IsResolved());
    EXPECT_EQ(Unmerged(), "");
    EXPECT_FALSE(QFile::exists(m_repo.FilePath("gone.txt")));
}

TEST_F(MergeInRepository, ABinaryFileIsRefusedWithItsSentence)
{
    // The lengths are given because a zero byte would otherwise end each array after "a".
    MergeFeature({{"bin.dat", {QByteArray("a\0b", 3), QByteArray("a\0c", 3), QByteArray("a\0d", 3)}}});
    const auto model = Load();
    EXPECT_EQ(model->Merge(), nullptr);
    EXPECT_EQ(model->ErrorMessage(), "bin.dat is binary. Choose a side with git checkout --ours or --theirs.");
    EXPECT_FALSE(model->SaveCommand()->CanExecute());
    // No value, rather than 0, because a file that opens no merge has no conflicts to count and 0
    // would look like a finished one.
    EXPECT_EQ(model->Files()->At<MergeFileViewModel>(0)->ConflictsLeft(), std::nullopt);
}

TEST_F(MergeInRepository, ASymbolicLinkConflictIsRefusedAndItsTargetLeftAlone)
{
    // The link points at base.txt; main points it at main.txt, feature at feature.txt.
    const auto point = [this](const char* target) {
        // A link cannot be created over an existing name, so the old one goes first.
        QFile::remove(m_repo.FilePath("link"));
        ASSERT_TRUE(QFile::link(QString::fromLatin1(target), m_repo.FilePath("link")));
    };
    // The targets are real files with content of their own, so a save that followed the link would
    // show up in one of them.
    for (const char* target : {"base.txt", "main.txt", "feature.txt"})
        m_repo.WriteFile(target, QByteArray(target) + " stays\n");
    point("base.txt");
    m_repo.Commit("base");
    m_repo.Git({"switch", "--quiet", "-c", "feature"});
    point("feature.txt");
    m_repo.Commit("feature");
    m_repo.Git({"switch", "--quiet", "main"});
    point("main.txt");
    m_repo.Commit("main");
    EXPECT_NE(m_repo.TryGitIn(m_repo.Path(), {"merge", "--quiet", "feature"}).ExitCode, 0);
    // Remembered to prove later that the link itself was not replaced or pointed elsewhere.
    const QString linkBefore = QFileInfo(m_repo.FilePath("link")).symLinkTarget();
    ASSERT_FALSE(linkBefore.isEmpty());

    const auto model = Load();
    EXPECT_EQ(model->Merge(), nullptr);
    EXPECT_EQ(model->ErrorMessage(), "link is a symbolic link. Choose a side with git checkout --ours or --theirs.");
    EXPECT_FALSE(model->SaveCommand()->CanExecute());
    // Called directly, past the disabled command, to show that the method itself writes nothing
    // either.
    Await(model->SaveAsync());
    for (const char* target : {"base.txt", "main.txt", "feature.txt"})
        EXPECT_EQ(OnDisk(target), QByteArray(target) + " stays\n");
    EXPECT_EQ(QFileInfo(m_repo.FilePath("link")).symLinkTarget(), linkBefore);
    // The conflict must still be there for the user to settle with git.
    EXPECT_NE(Unmerged(), "");
}

TEST_F(MergeInRepository, ASubmoduleConflictIsRefused)
{
    // Gitlinks to three commits of the clone itself; no submodule is checked out.
    m_repo.Git({"commit", "--quiet", "--allow-empty", "-m", "one"});
    const QString one = m_repo.Git({"rev-parse", "HEAD"});
    m_repo.Git({"commit", "--quiet", "--allow-empty", "-m", "two"});
    const QString two = m_repo.Git({"rev-parse", "HEAD"});
    m_repo.Git({"commit", "--quiet", "--allow-empty", "-m", "three"});
    const QString three = m_repo.Git({"rev-parse", "HEAD"});
    // Mode 160000 marks an index entry as a link to a commit. The entry is written straight into
    // the index, so no folder named sub is needed, and the plain commits that follow record what
    // the index holds.
    m_repo.Git({"update-index", "--add", "--cacheinfo", "160000," + one + ",sub"});
    m_repo.Git({"commit", "--quiet", "-m", "base"});
    m_repo.Git({"switch", "--quiet", "-c", "feature"});
    m_repo.Git({"update-index", "--cacheinfo", "160000," + two + ",sub"});
    m_repo.Git({"commit", "--quiet", "-m", "feature"});
    m_repo.Git({"switch", "--quiet", "main"});
    // Main moves the link from the first commit to the third while feature moved it to the second,
    // so both sides changed the same entry.
    m_repo.Git({"update-index", "--cacheinfo", "160000," + three + ",sub"});
    m_repo.Git({"commit", "--quiet", "-m", "main"});
    EXPECT_NE(m_repo.TryGitIn(m_repo.Path(), {"merge", "--quiet", "feature"}).ExitCode, 0);

    const auto model = Load();
    EXPECT_EQ(model->Merge(), nullptr);
    EXPECT_EQ(model->ErrorMessage(), "sub is a submodule. Choose a side with git checkout --ours or --theirs.");
    EXPECT_FALSE(model->SaveCommand()->CanExecute());
}

TEST_F(MergeInRepository, AReadOvertakenByANewerSelectionIsDropped)
{
    MergeFeature({{"a.txt", {"a\n", "a main\n", "a feature\n"}}, {"b.txt", {"b\n", "b main\n", "b feature\n"}}});
    // Wraps the real repository so that chosen reads can be stopped midway and let go later.
    auto repository = std::make_shared<test::HeldReadRepository>(Await(GitRepository::OpenAsync(m_repo.Path(), {})));
    const auto model = Load(repository);
    ASSERT_TRUE(WaitForFile(*model, "a.txt"));
    // Stages 1, 2 and 3 of a conflicted path are base, ours and theirs. Their ids are held before
    // b.txt is selected, so its read cannot slip through.
    repository->Hold({m_repo.Git({"rev-parse", ":1:b.txt"}), m_repo.Git({"rev-parse", ":2:b.txt"}), m_repo.Git({"rev-parse", ":3:b.txt"})});

    model->SetSelectedFile(model->Files()->At<MergeFileViewModel>(1));
    // The older read must really be under way when the selection changes; otherwise there would be
    // nothing to overtake.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->WaitingReads() == 1; }, WaitMilliseconds));
    model->SetSelectedFile(model->Files()->At<MergeFileViewModel>(0));
    ASSERT_TRUE(WaitForFile(*model, "a.txt"));
    // Kept for comparing identity later: even an equal merge that was built again would be a
    // different object.
    const ThreeWayMergePtr merge = model->Merge();
    // The held read now comes back with b's bytes; whatever it would set off has ended
    // once no read is in flight and the pool and the event queue are idle.
    repository->Release();
    // Work that follows a finished read can start another one, so a single look at an idle moment
    // is not enough and the wait is done twice.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return repository->ReadsInFlight() == 0; }, WaitMilliseconds));
        ASSERT_TRUE(test::Settle());
    }

    // The late bytes of b.txt have not replaced the merge on screen.
    EXPECT_EQ(model->Merge(), merge);
    EXPECT_EQ(model->Merge()->Ours()->Lines()[0].Text, "a main");
    model->UseTheirsCommand()->Execute();
    // Had the late read got through, this save could have put text from b.txt into a.txt. The
    // checks below look at both files for that.
    Await(model->SaveAsync());
    EXPECT_EQ(OnDisk("a.txt"), "a feature\n");
    EXPECT_EQ(Staged("a.txt"), "a feature");
    // The markers git left in b.txt are still there, so the save did not reach it.
    EXPECT_TRUE(OnDisk("b.txt").startsWith("<<<<<<<"));
}

TEST_F(MergeInRepository, StartOverReadsTheFileAgainAndDropsTheChoices)
{
    MergeFeature({{"a.txt", {"a\n", "a main\n", "a feature\n"}}});
    const auto model = Load();
    // Sets up a choice and an open edit, so that starting over has both to drop.
    model->UseTheirsCommand()->Execute();
    model->ToggleEditingCommand()->Execute();
    // In the repository form, aborting reads the file again instead of finishing with an exit
    // code.
    const QStringList notifications = test::Notifications(model.get(), [&] { Await(model->AbortAsync()); });
    // The order has three parts: six names for dropping the edit and the choices, seven for
    // clearing the old merge, and the same seven for setting the new one. Dropping comes first, so
    // the old choices are gone before the new merge is announced.
    EXPECT_EQ(notifications, (QStringList{"IsEditing", "EditedText", "Resolutions", "ResolvedCount", "Summary", "CanUndo", "Merge",
                                          "ConflictCount", "ResolvedCount", "Summary", "CurrentConflictText", "CurrentConflict",
                                          "CurrentConflictText", "Merge", "ConflictCount", "ResolvedCount", "Summary",
                                          "CurrentConflictText", "CurrentConflict", "CurrentConflictText"}));
    EXPECT_TRUE(model->Resolutions()->empty());
    EXPECT_FALSE(model->CanUndo());
    EXPECT_FALSE(model->IsEditing());
    EXPECT_NE(model->Merge(), nullptr);
    // The first conflict is current again, as after a first load.
    EXPECT_EQ(model->CurrentConflict(), 0);
}

} // namespace
} // namespace velmor
