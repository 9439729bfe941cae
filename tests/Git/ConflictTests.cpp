/*
 * Checks how GitRepository reports and clears merge conflicts. SetUp makes two diverging branches
 * but leaves the merge to each test, so a test can look at the state before it, add commits first
 * or start a rebase instead. Conflicted files are compared by the blobs and modes of their three
 * index stages, and the merge sides by branch name and commit. The last test resolves every path
 * and expects an empty list.
 */
#include "Core/ChangeSource.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// main and feature diverge so that merging feature into main conflicts three ways:
// modify/modify, add/add and delete (on main)/modify (on feature).
class Conflicts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_repo.WriteFile("both.txt", "base\n");
        m_repo.WriteFile("deleted-ours.txt", "base\n");
        m_repo.WriteFile("Upper.txt", "base\n");
        m_base = m_repo.Commit("base");
        // Both branches start at the base commit. Switching back to main below restores the base
        // files and removes "added.txt", so main's own "added.txt" has no common ancestor with the
        // one on feature.
        m_repo.Git({"switch", "--quiet", "-c", "feature"});
        m_repo.WriteFile("both.txt", "theirs\n");
        m_repo.WriteFile("added.txt", "theirs\n");
        m_repo.WriteFile("deleted-ours.txt", "theirs\n");
        m_repo.WriteFile("Upper.txt", "theirs\n");
        m_feature = m_repo.Commit("feature");
        m_repo.Git({"switch", "--quiet", "main"});
        m_repo.WriteFile("both.txt", "ours\n");
        m_repo.WriteFile("added.txt", "ours\n");
        QFile::remove(m_repo.FilePath("deleted-ours.txt"));
        m_repo.WriteFile("Upper.txt", "ours\n");
        m_main = m_repo.Commit("main");
    }

    // A conflicting merge exits with a non-zero code, which is expected here; it leaves the stages
    // in the index for the test to read.
    void Merge() { EXPECT_NE(m_repo.TryGitIn(m_repo.Path(), {"merge", "--quiet", "feature"}).ExitCode, 0); }
    // Takes a spec such as "<commit>:both.txt" and returns the id of that file's blob in the
    // commit.
    QString Blob(const QString& spec) { return m_repo.Git({"rev-parse", spec}); }

    test::TestRepository m_repo;
    QString m_base, m_feature, m_main;
    std::shared_ptr<GitRepository> m_repository = Await(GitRepository::OpenAsync(m_repo.Path(), {}));
};

TEST_F(Conflicts, EachConflictedPathCarriesTheBlobsOfItsStagesInOrdinalOrder)
{
    Merge();
    const auto files = Await(m_repository->GetConflictedFilesAsync({}));
    const QString file = QStringLiteral("100644");
    // The ids stand in the order base, ours, theirs, and the modes follow in the same order. A
    // side without the file has neither: "added.txt" lacks the base, "deleted-ours.txt" lacks
    // ours. "Upper.txt" comes first because ordinal order puts "U" before "a".
    const std::vector<ConflictedFile> expected{
        {"Upper.txt", Blob(m_base + ":Upper.txt"), Blob(m_main + ":Upper.txt"), Blob(m_feature + ":Upper.txt"), file, file, file},
        {"added.txt", std::nullopt, Blob(m_main + ":added.txt"), Blob(m_feature + ":added.txt"), std::nullopt, file, file},
        {"both.txt", Blob(m_base + ":both.txt"), Blob(m_main + ":both.txt"), Blob(m_feature + ":both.txt"), file, file, file},
        {"deleted-ours.txt", Blob(m_base + ":deleted-ours.txt"), std::nullopt, Blob(m_feature + ":deleted-ours.txt"), file, std::nullopt, file},
    };
    EXPECT_EQ(files, expected);
}

TEST_F(Conflicts, EachStageCarriesItsModeSoThatALinkOrASubmoduleIsKnown)
{
    // Both sides add a link of that name, to different targets.
    m_repo.Git({"switch", "--quiet", "feature"});
    ASSERT_TRUE(QFile::link(QStringLiteral("Upper.txt"), m_repo.FilePath("link")));
    m_repo.Commit("link on feature");
    m_repo.Git({"switch", "--quiet", "main"});
    ASSERT_TRUE(QFile::link(QStringLiteral("both.txt"), m_repo.FilePath("link")));
    m_repo.Commit("link on main");
    Merge();
    const auto files = Await(m_repository->GetConflictedFilesAsync({}));
    const auto link = std::find_if(files.begin(), files.end(), [](const ConflictedFile& file) { return file.Path == "link"; });
    ASSERT_NE(link, files.end());
    // The link exists only on the two branches, so the base stage has no mode.
    EXPECT_EQ(link->BaseMode, std::nullopt);
    EXPECT_EQ(link->OursMode, ConflictedFile::SymbolicLinkMode);
    EXPECT_EQ(link->TheirsMode, ConflictedFile::SymbolicLinkMode);
}

TEST_F(Conflicts, UnstagedListingShowsEachConflictOnceAndTheStagedOneNone)
{
    Merge();
    const auto unstaged = Await(m_repository->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
    ASSERT_EQ(unstaged.size(), 4u);
    // The index holds two or three stages for a conflicted path, yet each path must give one
    // change, with the worktree file as its only side.
    for (const FileChange& change : unstaged) {
        EXPECT_EQ(change.Status, FileChangeStatus::Unmerged) << change.ToString().toStdString();
        EXPECT_FALSE(change.Old);
        EXPECT_EQ(change.New->Location, FileContentLocation::Worktree);
    }
    const auto staged = Await(m_repository->ListChangesAsync(ChangeSource::Staged(), {}, {}));
    for (const FileChange& change : staged)
        EXPECT_NE(change.Status, FileChangeStatus::Unmerged);
}

TEST_F(Conflicts, MergeSidesNameTheBranchesAndTheirCommits)
{
    // Without a merge under way only our side is filled in.
    EXPECT_EQ(Await(m_repository->GetMergeSidesAsync({})), (MergeSides{"main", m_main, std::nullopt, std::nullopt}));
    Merge();
    EXPECT_EQ(Await(m_repository->GetMergeSidesAsync({})), (MergeSides{"main", m_main, "feature", m_feature}));
}

TEST_F(Conflicts, RebaseOnADetachedHeadNamesTheShortHeadAndTheReplayedCommit)
{
    m_repo.Git({"switch", "--quiet", "feature"});
    EXPECT_NE(m_repo.TryGitIn(m_repo.Path(), {"rebase", "--quiet", "main"}).ExitCode, 0);
    const MergeSides sides = Await(m_repository->GetMergeSidesAsync({}));
    // A rebase detaches HEAD at main and replays feature onto it, so "ours" is main's commit,
    // named by its first seven digits, and "theirs" is the feature commit being replayed.
    EXPECT_EQ(sides.OursName, m_main.left(7));
    EXPECT_EQ(sides.OursCommit, m_main);
    EXPECT_EQ(sides.TheirsCommit, m_feature);
    EXPECT_EQ(sides.TheirsName, "feature");
    m_repo.Git({"rebase", "--abort"});
}

TEST_F(Conflicts, MergeHeadWinsOverAStaleRevertHeadAndAnEmptyOneIsSkipped)
{
    // The two files are written by hand, with no merge or revert running, so that both exist at
    // once with different commits.
    m_repo.WriteFile(".git/REVERT_HEAD", (m_base + "\n").toUtf8());
    m_repo.WriteFile(".git/MERGE_HEAD", (m_feature + "\n").toUtf8());
    EXPECT_EQ(Await(m_repository->GetMergeSidesAsync({})).TheirsCommit, m_feature);
    // With only a line break in MERGE_HEAD no commit can be read from it, so the answer must come
    // from REVERT_HEAD.
    m_repo.WriteFile(".git/MERGE_HEAD", "\n");
    const MergeSides sides = Await(m_repository->GetMergeSidesAsync({}));
    EXPECT_EQ(sides.TheirsCommit, m_base);
    // No branch points at the base commit itself, so the expected name is asked of git instead of
    // being written out.
    EXPECT_EQ(sides.TheirsName, m_repo.Git({"name-rev", "--name-only", "--no-undefined", m_base}));
}

TEST_F(Conflicts, ResolvingAndDeletingClearTheConflicts)
{
    Merge();
    m_repo.WriteFile("both.txt", "resolved\n");
    Await(m_repository->MarkResolvedAsync("both.txt", {}));
    // This file and "Upper.txt" are marked as the merge left them; marking does not depend on
    // their content having been edited.
    Await(m_repository->MarkResolvedAsync("added.txt", {}));
    Await(m_repository->MarkResolvedAsync("Upper.txt", {}));
    Await(m_repository->MarkDeletedAsync("deleted-ours.txt", {}));
    EXPECT_TRUE(Await(m_repository->GetConflictedFilesAsync({})).empty());
    // The plain ":both.txt" reads stage 0, which exists only once the conflict stages are gone.
    EXPECT_EQ(m_repo.Git({"cat-file", "blob", ":both.txt"}), "resolved");
    // The merge leaves feature's version of this file on disk, so marking it deleted has to remove
    // it there as well as in the index.
    EXPECT_FALSE(QFile::exists(m_repo.FilePath("deleted-ours.txt")));
}

} // namespace
} // namespace velmor
