/*
 * Exercises the registry on real files in a temporary folder, with process ids that really run or
 * have really ended. Each window's file is named after its process id and holds a pipe name and,
 * optionally, a pull request key. Write and Remove manage such files, and PipesShowing scans the
 * folder, lists the pipes whose live process shows a given key, and deletes the files of ended
 * processes. The fixture supplies two running processes and one ended id, which the tests combine
 * with hand-written file contents.
 */
#include "App/Agents/InstanceRegistry.h"

#include "common/Fixtures.h"
#include "common/Printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor {
namespace {

const QString Key = QStringLiteral("github|https://github.com/o/r|7");

// Puts the values in without JSON escaping, so they must not contain quotation marks or
// backslashes.
QByteArray EntryJson(const QString& pipe, const QString& key)
{
    return QStringLiteral("{\"pipeName\": \"%1\", \"pullRequestKey\": \"%2\"}").arg(pipe, key).toUtf8();
}

// Opening for writing empties an existing file. A failed ASSERT leaves this helper only, not the
// test that called it, though the test is still marked as failed.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Sets a file's last-write time to `second` seconds after a fixed instant.
void SetLastWrite(const QString& path, int second)
{
    // The first entry is the access time, the second the modification time. Setting them by hand
    // gives a known order, which two writes made moments apart might not.
    const timespec times[2] = {{1'800'000'000 + second, 0}, {1'800'000'000 + second, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QStringList FilesIn(const QString& folder)
{
    // Hidden entries are included so that a leftover temporary file with a leading dot would show
    // up as well.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Processes that really run, for instance files that belong to live windows, and the id
// of one that has ended.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (QProcess& process : m_running) {
            // The sleep only has to outlast one test; TearDown kills it long before the 300
            // seconds are over.
            process.start(QStringLiteral("sleep"), {QStringLiteral("300")});
            ASSERT_TRUE(process.waitForStarted());
        }
        // A child reaped at once: its id names no process (until the system reuses it).
        const pid_t ended = ::fork();
        // The child leaves through _exit, which skips the exit handlers and stream flushing it
        // inherited from the test program.
        if (ended == 0)
            ::_exit(0);
        ASSERT_GT(ended, 0);
        // Reaping is what frees the id. Without it the child would stay a zombie, a state that
        // IsRunningOnlyForLiveProcesses covers separately.
        ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
        m_ended = static_cast<qint32>(ended);
    }

    void TearDown() override
    {
        for (QProcess& process : m_running) {
            process.kill();
            // Waits for the end so that QProcess reaps the child and is not destroyed with a
            // process still running.
            process.waitForFinished();
        }
    }

    qint32 Running(int index) const { return static_cast<qint32>(m_running[index].processId()); }
    // SetUp does not create this folder: one test needs it missing, and another checks that Write
    // makes it.
    QString Folder() const { return m_root.filePath(QStringLiteral("instances")); }

    QTemporaryDir m_root;
    QProcess m_running[2];
    qint32 m_ended = 0;
};

TEST_F(RegistryTest, WriteCreatesTheFolderAndReplacesTheFileWhole)
{
    const InstanceRegistry registry(Folder());
    registry.Write(4242, InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), Key});
    QFile written(Folder() + QStringLiteral("/4242.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The fixture ends with a line feed and the registry's file does not, hence the added one.
    EXPECT_EQ(written.readAll() + '\n', test::ReadFixture(QStringLiteral("Agents/instance.json")));
    written.close();

    // Writes the same id again, now without a key. The file is opened afresh by name below,
    // because a replaced file need not be the one the earlier handle referred to.
    registry.Write(4242, InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), std::nullopt});
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll() + '\n', test::ReadFixture(QStringLiteral("Agents/instance-without-review.json")));
    // A single name left in the folder shows that the two writes left no temporary file behind.
    EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("4242.json")});
}

TEST_F(RegistryTest, WriteAndRemoveUseTheCallingProcesssFile)
{
    const InstanceRegistry registry(Folder());
    // This overload takes no process id. The pipe name contains a 1 while the file is named after
    // the test's own pid, so the file name cannot have come from the pipe name.
    registry.Write(QStringLiteral("velmor-1-0123456789ab"), Key);
    const QString own = registry.PathOf(static_cast<qint32>(::getpid()));
    EXPECT_EQ(own, QStringLiteral("%1/%2.json").arg(Folder()).arg(::getpid()));
    EXPECT_EQ(InstanceRegistry::Read(own), (InstanceEntry{QStringLiteral("velmor-1-0123456789ab"), Key}));
    // The test process itself is the live owner here, so its file counts as that of an open
    // window.
    EXPECT_EQ(registry.PipesShowing(Key), QStringList{QStringLiteral("velmor-1-0123456789ab")});

    registry.Remove();
    EXPECT_FALSE(QFile::exists(own));
    registry.Remove(); // nothing left to remove is no failure
}

TEST_F(RegistryTest, AWriteThatFailsRaisesNothingAndKeepsTheOldFile)
{
    const InstanceRegistry registry(Folder());
    registry.Write(4242, InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), Key});
    const QString file = registry.PathOf(4242);
    // A file without write permission is never replaced, whoever runs the test.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    registry.Write(4242, InstanceEntry{QStringLiteral("velmor-4242-ffffffffffff"), std::nullopt});
    // The old content must survive complete, with both its pipe name and its key.
    EXPECT_EQ(InstanceRegistry::Read(file), (InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), Key}));

    // A folder that cannot be made.
    WriteFile(m_root.filePath(QStringLiteral("plain")), "not a folder");
    // The parent of the wanted folder is a plain file, so creating the folder fails even for root,
    // whom permissions would not stop.
    const InstanceRegistry blocked(m_root.filePath(QStringLiteral("plain/instances")));
    blocked.Write(4242, InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), Key});
    EXPECT_TRUE(blocked.PipesShowing(Key).isEmpty());
}

// Each row puts one file in a folder and states two separate results: whether its pipe is listed
// and whether the file is still there afterwards. The ended process's "not json" file goes too, so
// clearing depends on the name and the process, not on the content. A live process's unreadable
// file is passed over but kept.
TEST_F(RegistryTest, PipesShowingTakesLiveMatchingFilesAndClearsThoseOfEndedProcesses)
{
    enum class Owner
    {
        Running,
        Ended,
    };
    // Names that are not a plain positive process id are neither listed nor cleared. 4294967297 is
    // 2^32 + 1, which would turn into process 1 if it were cut to 32 bits. Property names and keys
    // are compared with case, while a byte order mark, comments, extra members and trailing commas
    // are accepted.
    const struct
    {
        const char* Name; // %1: the owning process id
        Owner Process;
        QByteArray Content;
        bool Listed;
        bool Kept;
    } cases[] = {
        {"%1.json", Owner::Running, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), true, true},
        {"%1.json", Owner::Running, "\xEF\xBB\xBF" + EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), true, true},
        {"%1.json", Owner::Running, "// a window\n{\"pipeName\": \"velmor-1-aaaaaaaaaaaa\", \"pullRequestKey\": \"" + Key.toUtf8()
             + "\", \"extra\": [1,],}", true, true},
        {"%1.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, false},
        {"%1.json", Owner::Ended, "not json", false, false},
        {"%1.json", Owner::Running, "{\"pipeName\": \"velmor-1-aaaaaaaaaaaa\"}", false, true},
        {"%1.json", Owner::Running, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key.toUpper()), false, true},
        {"%1.json", Owner::Running, "{\"pipeName\": \"velmor-1-aaaaaaaaaaaa\", \"PullRequestKey\": \"" + Key.toUtf8() + "\"}",
         false, true},
        {"%1.json", Owner::Running, "not json", false, true},
        {"%1.json", Owner::Running, "null", false, true},
        {"%1.json", Owner::Running, "", false, true},
        {"%1.json.tmp", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {"notes.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {"-7.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {"+12.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {" 12.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {"0.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {"4294967297.json", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
        {"%1.JSON", Owner::Ended, EntryJson(QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key), false, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        // A folder per row keeps one row's surviving file out of the next row's result.
        const QString folder = m_root.filePath(QStringLiteral("rows/%1").arg(row++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const qint32 owner = c.Process == Owner::Running ? Running(0) : m_ended;
        // Uses replace rather than arg, because some names have no marker and arg would print a
        // warning for them.
        const QString name = QString::fromLatin1(c.Name).replace(QStringLiteral("%1"), QString::number(owner));
        WriteFile(QDir(folder).filePath(name), c.Content);

        // Has to run before the existence check below, since this call does the clearing.
        const QStringList pipes = InstanceRegistry(folder).PipesShowing(Key);
        EXPECT_EQ(pipes, c.Listed ? QStringList{QStringLiteral("velmor-1-aaaaaaaaaaaa")} : QStringList()) << c.Name << " " << c.Content.data();
        EXPECT_EQ(QFile::exists(QDir(folder).filePath(name)), c.Kept) << c.Name << " " << c.Content.data();
    }
}

TEST_F(RegistryTest, PipesShowingListsTheMostRecentlyWrittenFileFirst)
{
    const InstanceRegistry registry(Folder());
    registry.Write(Running(0), InstanceEntry{QStringLiteral("velmor-1-aaaaaaaaaaaa"), Key});
    registry.Write(Running(1), InstanceEntry{QStringLiteral("velmor-2-bbbbbbbbbbbb"), Key});
    // A third live process with a different key: its pipe must stay out of the lists for Key and
    // be found under its own.
    registry.Write(static_cast<qint32>(::getpid()), InstanceEntry{QStringLiteral("velmor-3-cccccccccccc"), QStringLiteral("other")});
    SetLastWrite(registry.PathOf(Running(0)), 20);
    SetLastWrite(registry.PathOf(Running(1)), 10);
    EXPECT_EQ(registry.PipesShowing(Key), (QStringList{QStringLiteral("velmor-1-aaaaaaaaaaaa"), QStringLiteral("velmor-2-bbbbbbbbbbbb")}));

    // Moving the second file from 10 to 30 puts it ahead of the first one's 20, so the order must
    // flip. The order thus follows the file times, not the ids or the order of writing.
    SetLastWrite(registry.PathOf(Running(1)), 30);
    EXPECT_EQ(registry.PipesShowing(Key), (QStringList{QStringLiteral("velmor-2-bbbbbbbbbbbb"), QStringLiteral("velmor-1-aaaaaaaaaaaa")}));
    EXPECT_EQ(registry.PipesShowing(QStringLiteral("other")), QStringList{QStringLiteral("velmor-3-cccccccccccc")});
}

TEST_F(RegistryTest, PipesShowingOfAMissingOrUnreadableFolderIsEmpty)
{
    EXPECT_TRUE(InstanceRegistry(Folder()).PipesShowing(Key).isEmpty());
    WriteFile(m_root.filePath(QStringLiteral("plain")), "not a folder");
    EXPECT_TRUE(InstanceRegistry(m_root.filePath(QStringLiteral("plain"))).PipesShowing(Key).isEmpty());
    // Only regular files count: a folder with an instance file's name is passed over.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("%1/%2.json").arg(Folder()).arg(Running(0))));
    // The name carries a live process id, so being a folder is the one thing that keeps it out.
    EXPECT_TRUE(InstanceRegistry(Folder()).PipesShowing(Key).isEmpty());
}

TEST_F(RegistryTest, IsRunningOnlyForLiveProcesses)
{
    EXPECT_TRUE(InstanceRegistry::IsRunning(static_cast<qint32>(::getpid())));
    EXPECT_TRUE(InstanceRegistry::IsRunning(Running(0)));
    EXPECT_FALSE(InstanceRegistry::IsRunning(m_ended));
    // For kill, 0 means the caller's process group and -1 every process it may signal, so a bare
    // kill(pid, 0) would succeed for both. They need a check of their own.
    EXPECT_FALSE(InstanceRegistry::IsRunning(0));
    EXPECT_FALSE(InstanceRegistry::IsRunning(-1));
    // Skipped for root, who may signal any process and so would not be turned away from process 1.
    if (::geteuid() != 0) {
        // The init process belongs to root: its id is another user's process.
        EXPECT_FALSE(InstanceRegistry::IsRunning(1));
    }

    // A child that has ended but is not reaped yet still answers kill(pid, 0).
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    // In /proc/<pid>/stat the state letter follows the process name in parentheses, so ") Z "
    // marks a zombie.
    const auto isZombie = [child] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    };
    // The child ends in its own time, so the test waits for the zombie state first. The check
    // after it must come before waitpid, which would remove the process and leave an ordinary
    // ended id.
    EXPECT_TRUE(QTest::qWaitFor(isZombie, 10'000));
    EXPECT_FALSE(InstanceRegistry::IsRunning(child));
    ::waitpid(child, nullptr, 0);
}

} // namespace
} // namespace velmor
