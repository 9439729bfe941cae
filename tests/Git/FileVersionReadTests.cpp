/*
 * Checks the bytes that ReadAsync returns against sources it does not control: git cat-file, the
 * file on disk, or a literal. The path, kind, location and optional object id of a FileVersion
 * together decide what is read, so the tests vary these four and compare the result. Each test
 * gets its own fixture and repository, which is why one of them may delete folders from the
 * working tree.
 */
#include "ChangeFixture.h"

#include "Core/ChangeSource.h"
#include "Foundation/ArgumentException.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "common/Await.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::ChangeFixture;

class FileVersionRead : public ::testing::Test
{
protected:
    QByteArray Read(FileVersion version) { return Await(m_repository->ReadAsync(std::move(version), {})); }

    ChangeFixture m_fixture;
    // Must stay below m_fixture: members are initialised in declaration order, and opening needs
    // the fixture's path.
    std::shared_ptr<GitRepository> m_repository = Await(GitRepository::OpenAsync(m_fixture.Repository.Path(), {}));
};

TEST_F(FileVersionRead, EveryStoredSideOfACommitReadsWhatGitStores)
{
    const auto changes = Await(m_repository->ListChangesAsync(ChangeSource::Commit(m_fixture.ChangeCommit), {}, {}));
    int sides = 0;
    for (const FileChange& change : changes) {
        for (const auto& side : {change.Old, change.New}) {
            if (!side)
                continue;
            ++sides;
            // A submodule's object id names a commit of another repository, so cat-file has no
            // blob for it here; the expected text is the line git's diffs show instead.
            const QByteArray expected = side->Kind == FileKind::Submodule
                                            ? "Subproject commit " + side->ObjectId->toUtf8() + "\n"
                                            : m_fixture.GitBytes({"cat-file", "blob", *side->ObjectId});
            EXPECT_EQ(Read(*side), expected) << side->ToString().toStdString();
        }
    }
    // Guards the loop itself: with an empty change list no comparison would run and the test would
    // still pass.
    EXPECT_GT(sides, 20);
}

TEST_F(FileVersionRead, BinaryBlobComesBackByteForByte)
{
    const auto changes = Await(m_repository->ListChangesAsync(ChangeSource::Commit(m_fixture.ChangeCommit), {}, {}));
    const auto image = std::find_if(changes.begin(), changes.end(), [](const auto& change) { return change.Path() == "image.dat"; });
    ASSERT_NE(image, changes.end());
    // The explicit length 7 is needed because the data holds zero bytes; without it the expected
    // array would end after the first four bytes.
    EXPECT_EQ(Read(*image->New), QByteArray("\x89PNG\0\0\x02", 7));
}

TEST_F(FileVersionRead, WorktreeSidesReadTheDiskAndTheIndexAsCheckoutWouldWriteIt)
{
    const auto changes = Await(m_repository->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
    for (const FileChange& change : changes) {
        // A change without a new side has no file on disk to compare with.
        if (change.New) {
            EXPECT_EQ(Read(*change.New), m_fixture.ReadDisk(change.Path())) << change.ToString().toStdString();
        }
    }
    // The index holds LF; the attribute checks the file out with CR LF.
    const FileVersion indexSide{ChangeFixture::Crlf, FileKind::Regular, FileContentLocation::IndexForWorktree, std::nullopt};
    // No object id is given here, so the index entry has to be found by its path.
    EXPECT_EQ(Read(indexSide), "a\r\nb\r\nc\r\n");
    const QString blob = m_fixture.Repository.Git({"rev-parse", ":" + ChangeFixture::Crlf});
    // The same blob is read twice and only the location differs: Stored returns the LF bytes as
    // they are, IndexForWorktree applies the checkout conversion to CR LF.
    EXPECT_EQ(Read({ChangeFixture::Crlf, FileKind::Regular, FileContentLocation::Stored, blob}), "a\nb\nc\n");
    EXPECT_EQ(Read({ChangeFixture::Crlf, FileKind::Regular, FileContentLocation::IndexForWorktree, blob}), "a\r\nb\r\nc\r\n");
}

TEST_F(FileVersionRead, SymbolicLinkReadsItsTargetOnDiskAsInTheRepository)
{
    const FileVersion onDisk{"was-file.txt", FileKind::Symlink, FileContentLocation::Worktree, std::nullopt};
    EXPECT_EQ(Read(onDisk), "target.txt");
    const QString blob = m_fixture.Repository.Git({"rev-parse", "HEAD:was-file.txt"});
    EXPECT_EQ(Read({"was-file.txt", FileKind::Symlink, FileContentLocation::Stored, blob}), "target.txt");
    EXPECT_EQ(Read({"modify.txt", FileKind::Symlink, FileContentLocation::Worktree, std::nullopt}), "");
}

TEST_F(FileVersionRead, MissingFilesAndSubmodulesThatAreNotCheckedOutReadAsEmpty)
{
    EXPECT_EQ(Read({ChangeFixture::Leading, FileKind::Regular, FileContentLocation::Worktree, std::nullopt}), "");
    EXPECT_EQ(Read({"no/such/folder/file.txt", FileKind::Regular, FileContentLocation::Worktree, std::nullopt}), "");
    const FileVersion sub{"sub", FileKind::Submodule, FileContentLocation::Worktree, std::nullopt};
    EXPECT_EQ(Read(sub), "Subproject commit " + m_fixture.SubmoduleSecond.toUtf8() + "\n");

    // An empty folder is what a clone leaves for a submodule it did not check out; git
    // run there would answer for the superproject.
    QDir(m_fixture.Repository.FilePath("sub")).removeRecursively();
    QDir().mkpath(m_fixture.Repository.FilePath("sub"));
    EXPECT_EQ(Read(sub), "");
    QDir(m_fixture.Repository.FilePath("sub")).removeRecursively();
    // Here the folder itself is gone, which must read the same as an empty one.
    EXPECT_EQ(Read(sub), "");
}

TEST_F(FileVersionRead, FailuresNameWhatIsWrong)
{
    const QString absent = QStringLiteral("0123456789012345678901234567890123456789");
    try {
        // The id is well formed, 40 hexadecimal digits, so the failure comes from the lookup and
        // not from the shape of the id.
        Read({"gone.txt", FileKind::Regular, FileContentLocation::Stored, absent});
        FAIL() << "no failure";
    } catch (const GitException& error) {
        EXPECT_EQ(error.Message(), "Object " + absent + " (gone.txt) does not exist.");
    }
    // A stored version is located by its object id alone, so leaving the id out is the caller's
    // mistake and not a git failure.
    EXPECT_THROW(Read({"a.txt", FileKind::Regular, FileContentLocation::Stored, std::nullopt}), ArgumentException);
    // A worktree path may not climb out of the repository folder.
    EXPECT_THROW(Read({"../outside.txt", FileKind::Regular, FileContentLocation::Worktree, std::nullopt}), ArgumentException);
    EXPECT_THROW(Read({"renamed", FileKind::Regular, FileContentLocation::Worktree, std::nullopt}), VelmorException);
}

} // namespace
} // namespace velmor
