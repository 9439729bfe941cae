/*
 * Checks that unusual file names reach the disk and the index unchanged. The tests write and read
 * files through POSIX calls on raw bytes, then run the same names through listing, reading,
 * staging, writing and discarding. One test uses names with a leading colon, the other two names
 * that are not UTF-8. For the latter, some operations must work byte for byte and others must
 * refuse before they change anything.
 */
#include "Foundation/FileNameCodec.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"

#include "OpenRepository.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using test::Await;
using test::Open;
using test::TestRepository;

// Files are made and read by their raw names, past Qt's conversions, so a test sees
// exactly which name the code under test touched.
void WriteRaw(const QByteArray& path, const QByteArray& bytes)
{
    // Creates the file or replaces its whole content. The ASSERT macros below leave only this
    // helper, so the calling test runs on after a failure here.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

// Returns "<missing>" when the file cannot be opened, which keeps a deleted file apart from an
// empty one. At most 4096 bytes are read, so test contents must stay below that.
QByteArray ReadRaw(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    QByteArray bytes(4096, '\0');
    const ssize_t count = ::read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    ::close(fd);
    bytes.truncate(count < 0 ? 0 : count);
    return bytes;
}

// The pointer leads into the caller's vector and is valid only as long as that is. Null means that
// no change has this path, so callers assert before they dereference it.
const FileChange* FindChange(const std::vector<FileChange>& changes, const QString& path)
{
    for (const FileChange& change : changes) {
        if (change.Path() == path)
            return &change;
    }
    return nullptr;
}

class ExactPathTest : public testing::Test
{
protected:
    // Only the folder is converted; the name's bytes are appended as they are.
    QByteArray Raw(const QByteArray& name) const { return m_fixture.Path().toUtf8() + '/' + name; }
    QByteArray IndexBytes(const QByteArray& name) const
    {
        // The added colon asks for the index entry, so ":tracked.txt" is looked up as
        // "::tracked.txt". The name is decoded as UTF-8 here, so this helper suits only names that
        // are valid UTF-8.
        return m_fixture.TryGitIn(m_fixture.Path(), {QStringLiteral("cat-file"), QStringLiteral("blob"), QStringLiteral(":") + QString::fromUtf8(name)}).Output;
    }

    TestRepository m_fixture;
};

// Git gives a leading colon special meaning in path arguments, so such a name would be misread
// unless it is passed as a literal path.
TEST_F(ExactPathTest, ANameThatBeginsWithAColonIsListedReadStagedDiscardedAndWrittenLikeAnyOther)
{
    WriteRaw(Raw(":tracked.txt"), "committed\n");
    m_fixture.Commit(QStringLiteral("base"));
    WriteRaw(Raw(":tracked.txt"), "edited\n");
    WriteRaw(Raw(":new.txt"), "new\n");
    const auto repository = Open(m_fixture.Path());

    const std::vector<FileChange> changes = Await(repository->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
    const FileChange* tracked = FindChange(changes, QStringLiteral(":tracked.txt"));
    const FileChange* added = FindChange(changes, QStringLiteral(":new.txt"));
    ASSERT_TRUE(tracked && added);
    EXPECT_EQ(Await(repository->ReadAsync(*tracked->Old, {})), QByteArray("committed\n"));
    EXPECT_EQ(Await(repository->ReadAsync(*tracked->New, {})), QByteArray("edited\n"));
    EXPECT_EQ(Await(repository->ReadAsync(*added->New, {})), QByteArray("new\n"));

    Await(repository->StageAsync(QStringList{QStringLiteral(":tracked.txt")}, {}));
    EXPECT_EQ(IndexBytes(":tracked.txt"), QByteArray("edited\n"));
    // From here HEAD, index and disk are given three different contents, "committed", "index" and
    // "written", so a later read shows which of them it came from.
    Await(repository->WriteIndexAsync(QStringLiteral(":tracked.txt"), QByteArray("index\n"), false, {}));
    EXPECT_EQ(IndexBytes(":tracked.txt"), QByteArray("index\n"));
    Await(repository->WriteWorktreeAsync(QStringLiteral(":tracked.txt"), QByteArray("written\n"), std::nullopt, {}));
    EXPECT_EQ(ReadRaw(Raw(":tracked.txt")), QByteArray("written\n"));

    Await(repository->DiscardAsync(QStringList{QStringLiteral(":tracked.txt"), QStringLiteral(":new.txt")}, {}));
    // Discarding goes back to the index, not to HEAD, hence "index" and not "committed". The
    // untracked file has nothing to go back to and is removed.
    EXPECT_EQ(ReadRaw(Raw(":tracked.txt")), QByteArray("index\n"));
    EXPECT_EQ(ReadRaw(Raw(":new.txt")), QByteArray("<missing>"));
}

TEST_F(ExactPathTest, ANameThatIsNotUtf8IsCarriedByteForByteOrRefusedWithASentence)
{
    // Two names that differ only in a byte that is not UTF-8; read as UTF-8 with
    // replacement they would be one name.
    const QByteArray tracked = "caf\xE9.txt";
    const QByteArray sibling = "caf\xE8.txt";
    WriteRaw(Raw(tracked), "committed\n");
    m_fixture.Commit(QStringLiteral("base"));
    WriteRaw(Raw(tracked), "edited\n");
    WriteRaw(Raw(sibling), "sibling\n");
    const auto repository = Open(m_fixture.Path());
    // ToText must give the two names different texts, or the lookups below would find the same
    // change twice.
    const QString trackedPath = FileNameCodec::ToText(tracked);
    const QString siblingPath = FileNameCodec::ToText(sibling);

    const std::vector<FileChange> changes = Await(repository->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
    const FileChange* modified = FindChange(changes, trackedPath);
    const FileChange* untracked = FindChange(changes, siblingPath);
    ASSERT_TRUE(modified && untracked);
    EXPECT_EQ(modified->Status, FileChangeStatus::Modified);
    EXPECT_EQ(untracked->Status, FileChangeStatus::Untracked);
    EXPECT_EQ(Await(repository->ReadAsync(*modified->New, {})), QByteArray("edited\n"));
    EXPECT_EQ(Await(repository->ReadAsync(*untracked->New, {})), QByteArray("sibling\n"));

    // What goes to git on standard input or to the disk keeps the name.
    Await(repository->WriteWorktreeAsync(trackedPath, QByteArray("written\n"), std::nullopt, {}));
    EXPECT_EQ(ReadRaw(Raw(tracked)), QByteArray("written\n"));
    // The neighbour keeps its content, so the write did not land on the other name.
    EXPECT_EQ(ReadRaw(Raw(sibling)), QByteArray("sibling\n"));
    Await(repository->StageAsync(QStringList{trackedPath}, {}));
    const std::vector<FileChange> staged = Await(repository->ListChangesAsync(ChangeSource::Staged(), {}, {}));
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0].Path(), trackedPath);
    EXPECT_EQ(Await(repository->ReadAsync(*staged[0].New, {})), QByteArray("written\n"));

    // What would have to be a git argument is refused, naming the file, before anything changes.
    const QString refusal = QStringLiteral("The file name 'caf\uFFFD.txt' is not valid UTF-8, so Velmor cannot hand it to git; use git itself for this file.");
    // Runs the operation and returns the message of its GitException, or a text that cannot equal
    // the refusal if nothing was thrown.
    const auto refusalOf = [](auto&& operation) {
        try {
            operation();
        } catch (const GitException& failure) {
            return failure.Message();
        }
        return QStringLiteral("(no refusal)");
    };
    // The index side of the unstaged change is refused, while the staged change's new side could
    // be read above, so the outcome depends on the version asked for and not on the name alone.
    EXPECT_EQ(refusalOf([&] { Await(repository->ReadAsync(*modified->Old, {})); }), refusal);
    EXPECT_EQ(refusalOf([&] { Await(repository->WriteIndexAsync(trackedPath, QByteArray("x"), true, {})); }), refusal);
    EXPECT_EQ(refusalOf([&] { Await(repository->DiscardAsync(QStringList{trackedPath}, {})); }), refusal);
    // Neither the disk nor the staged content has moved after the three refusals.
    EXPECT_EQ(ReadRaw(Raw(tracked)), QByteArray("written\n"));
    EXPECT_EQ(Await(repository->ReadAsync(*staged[0].New, {})), QByteArray("written\n"));
}

} // namespace
} // namespace velmor
