/*
 * Runs the file writer against real files in a temporary folder and inspects the result with
 * direct system calls. Small helpers set up files with exact modes and read back content,
 * permissions, link status and folder listings. One table drives the cases about file modes and
 * another the failures, while single tests cover symbolic links, a FIFO, leftover temporaries and
 * missing folders. Listings matter as much as content, since a stray temporary file shows up only
 * there.
 */
#include "Foundation/AtomicFileWriter.h"

#include "Foundation/IOException.h"

#include "common/ScopedFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

// Opening follows links, so a link yields its target's content. A path that can't be opened gives
// a marker instead of empty bytes, so a missing file and an empty one compare as different.
QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The ASSERT macros need a void function, and a failure here leaves only this helper, not the
// calling test.
void WriteRaw(const QString& path, const QByteArray& bytes, unsigned mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Creation is subject to the umask, so the mode is set explicitly afterwards to be exact.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

unsigned PermissionsOf(const QString& path)
{
    struct stat info {};
    // Looks at the path itself and not at a link's target. The mask drops the file type bits, so a
    // regular file of mode 0644 gives 0644 and not 0100644. A failed lookup gives 0.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool IsSymbolicLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QStringList Entries(const QString& folder)
{
    // Hidden and System bring in dot files, FIFOs and broken links, which a plain listing would
    // leave out. Sorting by name lets two listings be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Sets the umask for one test and puts the old one back.
class ScopedUmask
{
public:
    // umask returns the previous mask while setting the new one, so one call does both. The mask
    // belongs to the whole process, hence the restore.
    explicit ScopedUmask(mode_t mask) : m_saved(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_saved); }

private:
    mode_t m_saved;
};

class AtomicFileWriterTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    // Creates the folder on demand. mkpath also succeeds when the folder exists, so tests may call
    // this repeatedly for the same path.
    QString Folder(const QString& name = QStringLiteral("data")) const
    {
        const QString path = m_root.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

private:
    QTemporaryDir m_root;
};

struct ModeCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* Name;
    std::optional<unsigned> Existing; // the mode of the file already there
    std::optional<unsigned> Given;    // FileWriteOptions::Mode
    mode_t Umask;
    unsigned Expected;
};

void PrintTo(const ModeCase& row, std::ostream* os)
{
    *os << row.Name;
}

class AtomicFileWriterModeTest : public AtomicFileWriterTest, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(AtomicFileWriterModeTest, TheWrittenFileHasTheExpectedModeAndContentAndNothingIsLeftBeside)
{
    const ModeCase& row = GetParam();
    const QString path = Folder() + QStringLiteral("/file.txt");
    if (row.Existing)
        WriteRaw(path, "old\n", *row.Existing);
    // Stays in force until the test ends. The old file's mode is unaffected, having been set with
    // chmod.
    const ScopedUmask umask(row.Umask);

    FileWriteOptions options;
    options.Mode = row.Given;
    const QString written = AtomicFileWriter::Write(path, "new\n", options);

    EXPECT_EQ(written, path);
    EXPECT_EQ(ReadWhole(path), "new\n");
    // A umask of 077 would cut 0755 down to 0700, so the rows that combine the two tell whether
    // the mask was wrongly applied.
    EXPECT_EQ(PermissionsOf(path), row.Expected) << std::oct << PermissionsOf(path);
    // A single entry proves that no temporary file stayed behind.
    EXPECT_EQ(Entries(Folder()), QStringList{QStringLiteral("file.txt")});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AtomicFileWriterModeTest,
    testing::Values(ModeCase{"ANewFileGetsTheDefaultLessTheUmask", std::nullopt, std::nullopt, 022, 0644},
                    ModeCase{"ANewFileGetsAGivenModeWhateverTheUmask", std::nullopt, 0755u, 077, 0755},
                    ModeCase{"AnExecutableKeepsItsModeWhateverTheUmask", 0755u, std::nullopt, 077, 0755},
                    ModeCase{"APrivateFileStaysPrivate", 0600u, std::nullopt, 022, 0600},
                    ModeCase{"AGivenModeReplacesTheFilesOwn", 0644u, 0700u, 022, 0700}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.Name); });

// The path goes from data/file.json to links/middle.json to real/file.json, three separate
// folders, so that each hop has to be resolved from the right place.
TEST_F(AtomicFileWriterTest, AChainOfLinksIsFollowedToItsTargetWhichIsReplacedBesideItself)
{
    const QString real = Folder(QStringLiteral("real")) + QStringLiteral("/file.json");
    WriteRaw(real, "old", 0600);
    const QString middle = Folder(QStringLiteral("links")) + QStringLiteral("/middle.json");
    const QString link = Folder() + QStringLiteral("/file.json");
    ASSERT_TRUE(QFile::link(QStringLiteral("../real/file.json"), middle)); // relative to its own folder
    ASSERT_TRUE(QFile::link(middle, link));

    const QString written = AtomicFileWriter::Write(link, "new");

    // The returned path is the link's folder joined with the link's text, with the ".." left in,
    // so the comparison needs this unreduced spelling.
    EXPECT_EQ(written, Folder(QStringLiteral("links")) + QStringLiteral("/../real/file.json"));
    EXPECT_EQ(ReadWhole(real), "new");
    // The target's private mode carries over to the file that replaces it.
    EXPECT_EQ(PermissionsOf(real), 0600u);
    EXPECT_TRUE(IsSymbolicLink(link));
    EXPECT_TRUE(IsSymbolicLink(middle));
    EXPECT_EQ(Entries(Folder(QStringLiteral("real"))), QStringList{QStringLiteral("file.json")});
    EXPECT_EQ(Entries(Folder()), QStringList{QStringLiteral("file.json")});
}

// A FIFO has readers attached to it, so replacing it by a regular file would cut them off. The
// first half expects the bytes to pass through it, the second expects the replacement because the
// option asks for it.
TEST_F(AtomicFileWriterTest, AFifoBehindALinkIsWrittenInPlaceUnlessTheLinkItselfIsReplaced)
{
    const QString fifo = Folder() + QStringLiteral("/pipe");
    const QString link = Folder() + QStringLiteral("/out");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, link));
    // Open before the write, so that the writer's open finds a reader; never blocks.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    EXPECT_EQ(AtomicFileWriter::Write(link, "through\n"), fifo);
    // Zeroed and larger than the 8 bytes expected, so the text stays terminated when it is turned
    // into a QByteArray below.
    char received[16] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 8);
    ::close(reader);
    EXPECT_EQ(QByteArray(received), "through\n");
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    // The type is checked after the write: a renamed temporary file would have left a regular file
    // here.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // Repository content: whatever is at the path is replaced, a FIFO too.
    FileWriteOptions replacing;
    replacing.ReplaceFinalLink = true;
    AtomicFileWriter::Write(fifo, "replaced\n", replacing);
    // Only a regular file can give this content back, as the reading end was closed before the
    // second write.
    EXPECT_EQ(ReadWhole(fifo), "replaced\n");
}

TEST_F(AtomicFileWriterTest, ADanglingLinkGetsItsTargetCreated)
{
    const QString link = Folder() + QStringLiteral("/file.json");
    // The target does not exist yet and is named relative to the link's folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("target.json"), link));

    AtomicFileWriter::Write(link, "new");

    EXPECT_TRUE(IsSymbolicLink(link));
    EXPECT_EQ(ReadWhole(Folder() + QStringLiteral("/target.json")), "new");
}

TEST_F(AtomicFileWriterTest, AFinalLinkCanBeReplacedItselfLeavingItsTargetAlone)
{
    const QString victim = Folder(QStringLiteral("elsewhere")) + QStringLiteral("/victim");
    WriteRaw(victim, "keep me");
    const QString link = Folder() + QStringLiteral("/file.txt");
    ASSERT_TRUE(QFile::link(victim, link));

    FileWriteOptions options;
    options.ReplaceFinalLink = true;
    AtomicFileWriter::Write(link, "new", options);

    // The link's own directory entry is now a regular file, so the content read next comes from it
    // and not from the victim.
    EXPECT_FALSE(IsSymbolicLink(link));
    EXPECT_EQ(ReadWhole(link), "new");
    EXPECT_EQ(ReadWhole(victim), "keep me");
}

TEST_F(AtomicFileWriterTest, ALeftoverAtAFixedTemporaryNameIsRemovedNeverWrittenThrough)
{
    const QString victim = Folder(QStringLiteral("elsewhere")) + QStringLiteral("/victim");
    WriteRaw(victim, "keep me");
    const QString path = Folder() + QStringLiteral("/state.json");
    // Occupies the exact temporary name used below, path plus suffix. Opening it without removing
    // it first would put the new bytes into the victim.
    ASSERT_TRUE(QFile::link(victim, path + QStringLiteral(".42.tmp")));

    FileWriteOptions options;
    options.TemporarySuffix = QStringLiteral(".42.tmp");
    AtomicFileWriter::Write(path, "new", options);

    EXPECT_EQ(ReadWhole(path), "new");
    EXPECT_EQ(ReadWhole(victim), "keep me");
    EXPECT_EQ(Entries(Folder()), QStringList{QStringLiteral("state.json")});
}

TEST_F(AtomicFileWriterTest, MissingFoldersAreCreatedWhenAsked)
{
    const QString path = Folder() + QStringLiteral("/a/b/file.txt");
    // Without the option a missing parent is an error. The call also shows that the folders are
    // absent before the second attempt.
    EXPECT_THROW(AtomicFileWriter::Write(path, "x"), IOException);

    FileWriteOptions options;
    options.CreateFolders = true;
    AtomicFileWriter::Write(path, "x", options);

    EXPECT_EQ(ReadWhole(path), "x");
}

struct FailureCase
{
    const char* Name;
    // Prepares the folder and returns the path to write.
    std::function<QString(const QString& folder)> Prepare;
    const char* Reason;
    // Rows that leave this out run without a limit.
    rlim_t FileSizeLimit = RLIM_INFINITY;
};

void PrintTo(const FailureCase& row, std::ostream* os)
{
    *os << row.Name;
}

class AtomicFileWriterFailureTest : public AtomicFileWriterTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(AtomicFileWriterFailureTest, FailsWithASentenceAndChangesNothing)
{
    const QString folder = Folder();
    const QString path = GetParam().Prepare(folder);
    // Taken after Prepare, so its own files count as the state to keep. For the row with a folder
    // in the file's place, the bytes are the marker for an unreadable path both times.
    const QStringList before = Entries(folder);
    const QByteArray oldBytes = ReadWhole(path);

    // Stays empty if nothing is thrown, which then fails the comparison of messages.
    QString message;
    {
        // The inner block ends the limit straight after the write, before the checks run.
        const test::ScopedFileSizeLimit limit(GetParam().FileSizeLimit);
        try {
            // 4096 bytes exceed the 100 allowed in the size row, so that write fails partway, with
            // the old content still to be kept.
            AtomicFileWriter::Write(path, QByteArray(4096, 'x'));
        } catch (const IOException& failure) {
            message = failure.Message();
        }
    }

    EXPECT_EQ(message, QStringLiteral("Could not write '%1': %2.").arg(path, QLatin1String(GetParam().Reason)));
    EXPECT_EQ(ReadWhole(path), oldBytes);
    EXPECT_EQ(Entries(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AtomicFileWriterFailureTest,
    testing::Values(FailureCase{"AReadOnlyFile",
                                [](const QString& folder) {
                                    const QString path = folder + QStringLiteral("/file.txt");
                                    WriteRaw(path, "old", 0444);
                                    return path;
                                },
                                "the file is read-only"},
                    FailureCase{"AFolderInThePlaceOfTheFile",
                                [](const QString& folder) {
                                    const QString path = folder + QStringLiteral("/file.txt");
                                    QDir().mkpath(path);
                                    return path;
                                },
                                "Is a directory"},
                    FailureCase{"ALargerFileThanTheSystemAllows",
                                [](const QString& folder) {
                                    const QString path = folder + QStringLiteral("/file.txt");
                                    WriteRaw(path, "old");
                                    return path;
                                },
                                "File too large", 100}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace velmor
