/*
 * Drives a RepositoryWatcher over a real temporary folder tree, and in polling mode over a
 * scripted status reader, with a ManualTimeProvider so that no test waits out a real delay. File
 * writes produce kernel notifications, which the event loop must deliver before the debounce timer
 * is armed; advancing the manual clock then fires it and raises Changed, which a QSignalSpy
 * counts. The folder tests therefore build the watcher, attach the spy, write, wait for the timer
 * and only then advance the clock. The polling tests need no files, since the clock itself starts
 * each read. A table of plain path strings checks the ignore rule separately.
 */
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/ProcessStartException.h"
#include "Git/GitException.h"
#include "Git/RepositoryWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

namespace velmor {
namespace {

using namespace std::chrono_literals;

// The file is flushed and closed when `file` leaves scope, so the write is complete once the
// helper returns. ASSERT_TRUE leaves only this helper: a failed open marks the test as failed, but
// the caller runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Notifications are queued by the kernel during the write itself, so one pass of the
// event loop delivers everything written before it.
void DeliverNotifications()
{
    // The extra passes give a turn to events that were posted while the first ones were handled;
    // none of them waits for new events.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A folder laid out as a clone: a working tree with a git folder inside (or beside it).
class WatchedFolder : public ::testing::Test
{
protected:
    // The folders are made before a test builds its watcher, so their creation can't show up as a
    // change. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        QDir().mkpath(WorkingTree() + "/.git/objects/ab");
        QDir().mkpath(WorkingTree() + "/.git/refs/heads");
        QDir().mkpath(WorkingTree() + "/src");
    }

    QString WorkingTree() const { return m_temp.path() + "/repo"; }
    QString GitDirectory() const { return WorkingTree() + "/.git"; }

    // An empty `gitDirectory` selects the .git folder inside the tree, and the default limit of -1
    // sets no bound on the watches. The `false` asks for file notifications instead of polling, so
    // the status reader merely has to exist and returns an empty signature.
    std::unique_ptr<RepositoryWatcher> MakeWatcher(QString gitDirectory = {}, int watchLimit = -1)
    {
        RepositoryWatcher::Target target{WorkingTree(), gitDirectory.isEmpty() ? GitDirectory() : gitDirectory,
                                          [](std::stop_token) -> QCoro::Task<QString> { co_return QString(); }};
        return std::make_unique<RepositoryWatcher>(std::move(target), m_time, false, watchLimit);
    }

    // Waits (with a time-out) until a notification has armed the debounce timer.
    bool WaitUntilScheduled() { return QTest::qWaitFor([this] { return m_time.ActiveTimerCount() > 0; }, 5000); }

    QTemporaryDir m_temp;
    // Shared by the watchers of one test, so ActiveTimerCount counts the timers of them all. As a
    // fixture member it outlives the watchers, which are locals of the test body.
    ManualTimeProvider m_time;
};

// The quiet delay is 300 ms: after 299 ms nothing may be raised, and one more millisecond raises
// the single change that stands for both writes.
TEST_F(WatchedFolder, BurstOfWritesRaisesOneChangeAfterTheQuietDelay)
{
    auto watcher = MakeWatcher();
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    WriteFile(WorkingTree() + "/src/a.txt", "one");
    WriteFile(WorkingTree() + "/src/a.txt", "two");
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(299ms);
    EXPECT_EQ(changed.count(), 0);
    m_time.Advance(1ms);
    EXPECT_EQ(changed.count(), 1);
    // Far beyond another delay, this shows that the timer fires once per burst and doesn't repeat.
    m_time.Advance(5s);
    EXPECT_EQ(changed.count(), 1);
}

// When the second 200 ms have passed, 400 ms lie behind the first notification but just 200 ms
// behind the second, so the change is still held back. The last 100 ms complete 300 ms of quiet.
TEST_F(WatchedFolder, EveryNotificationRestartsTheDelay)
{
    auto watcher = MakeWatcher();
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    WriteFile(WorkingTree() + "/a.txt", "one");
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(200ms);
    WriteFile(WorkingTree() + "/a.txt", "two");
    // WaitUntilScheduled would return at once here, because the first write's timer is still
    // active. The event loop has to run explicitly so that the second notification restarts the
    // delay before the clock moves on.
    DeliverNotifications();
    m_time.Advance(200ms);
    EXPECT_EQ(changed.count(), 0);
    m_time.Advance(100ms);
    EXPECT_EQ(changed.count(), 1);
}

// Writes that git makes in passing must not even arm the timer, which is a stricter check than
// counting no Changed signal.
TEST_F(WatchedFolder, GitChurnIsIgnoredButTheIndexCounts)
{
    auto watcher = MakeWatcher();
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    WriteFile(GitDirectory() + "/objects/ab/cdef", "blob");
    WriteFile(GitDirectory() + "/objects/pack/new.pack", "pack");
    WriteFile(GitDirectory() + "/logs/HEAD", "log");
    WriteFile(GitDirectory() + "/index.lock", "lock");
    WriteFile(GitDirectory() + "/refs/heads/main.lock", "lock");
    WriteFile(GitDirectory() + "/Objects", "a file named like the object folder");
    DeliverNotifications();
    EXPECT_EQ(m_time.ActiveTimerCount(), 0);

    // The counterpart to the silence above: a write in the same git folder does arrive, so the
    // folder is being watched and the earlier paths were filtered out.
    WriteFile(GitDirectory() + "/index", "index");
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(300ms);
    EXPECT_EQ(changed.count(), 1);
}

// The three folders are made in one go, before the event loop runs, so notifications alone may
// report just `new`. The watcher has to look inside it to find the deeper ones, and the write into
// `deepest` shows that it did.
TEST_F(WatchedFolder, FoldersCreatedLaterAreWatchedWithWhatTheyHold)
{
    auto watcher = MakeWatcher();
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    ASSERT_TRUE(QDir().mkpath(WorkingTree() + "/new/deeper/deepest"));
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(300ms);
    // Asserted, since the count of 2 below means a second change only if the folder creation
    // raised exactly one.
    ASSERT_EQ(changed.count(), 1);

    WriteFile(WorkingTree() + "/new/deeper/deepest/file.txt", "text");
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(300ms);
    EXPECT_EQ(changed.count(), 2);
}

// `inner` moves along with its parent and isn't renamed itself. Writing below it shows that the
// whole moved subtree is covered, not just the folder named in the move.
TEST_F(WatchedFolder, FolderMovedWithinTheTreeIsWatchedAtItsNewPlace)
{
    // Made before the watcher starts, so the rename is the first change it can see.
    QDir().mkpath(WorkingTree() + "/old/inner");
    auto watcher = MakeWatcher();
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    ASSERT_TRUE(QDir().rename(WorkingTree() + "/old", WorkingTree() + "/src/moved"));
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(300ms);
    ASSERT_EQ(changed.count(), 1);

    WriteFile(WorkingTree() + "/src/moved/inner/file.txt", "text");
    ASSERT_TRUE(WaitUntilScheduled());
    m_time.Advance(300ms);
    EXPECT_EQ(changed.count(), 2);
}

// A git folder inside the working tree is covered by the tree's own watcher, giving a count of 1.
// A separate one lies outside that tree and needs a second.
TEST_F(WatchedFolder, GitFolderOutsideTheWorkingTreeGetsItsOwnWatcher)
{
    const QString separate = m_temp.path() + "/separate.git";
    QDir().mkpath(separate + "/refs");
    auto inside = MakeWatcher();
    auto outside = MakeWatcher(separate);
    EXPECT_EQ(inside->FileSystemWatcherCount(), 1);
    EXPECT_EQ(outside->FileSystemWatcherCount(), 2);

    QSignalSpy changed(outside.get(), &IRepositoryWatcher::Changed);
    WriteFile(separate + "/HEAD", "ref: refs/heads/main\n");
    // The clock advances inside the wait condition: whichever pass delivers the notification and
    // arms the timer, a later pass moves time on by the full 300 ms and fires it. The 5000 ms are
    // real time and bound the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { m_time.Advance(300ms); return changed.count() > 0; }, 5000));
}

// Two watches are too few for the folders made in SetUp. The fallback is all or nothing: the
// watcher count drops to 0 rather than leaving part of the tree watched beside the polling.
TEST_F(WatchedFolder, WatchesThatCannotBeAddedFallBackToPolling)
{
    auto watcher = MakeWatcher({}, 2);
    EXPECT_TRUE(watcher->IsPolling());
    EXPECT_EQ(watcher->FileSystemWatcherCount(), 0);

    auto unlimited = MakeWatcher();
    EXPECT_FALSE(unlimited->IsPolling());
}

// Dispose is called while the debounce timer is armed, so it has to cancel a change that is
// already on its way as well as ignore later writes. Advancing by 1 s, well past the 300 ms delay,
// would reveal either.
TEST_F(WatchedFolder, NothingIsRaisedAfterDispose)
{
    auto watcher = MakeWatcher();
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    WriteFile(WorkingTree() + "/a.txt", "one");
    ASSERT_TRUE(WaitUntilScheduled());
    watcher->Dispose();
    EXPECT_EQ(m_time.ActiveTimerCount(), 0);
    WriteFile(WorkingTree() + "/a.txt", "two");
    DeliverNotifications();
    m_time.Advance(1s);
    EXPECT_EQ(changed.count(), 0);
}

// One row of the ignore table. `name` becomes the end of the generated test's name, so it must be
// unique and made of letters and digits.
struct IgnoreCase
{
    const char* name;
    const char* relativePath; // below the folder that holds the working tree
    bool ignored;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IgnoreCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const IgnoreCase& row, std::ostream* out)
{
    *out << row.name;
}

class IgnoredPaths : public ::testing::TestWithParam<IgnoreCase>
{
};

// IsIgnored is given strings for paths that need not exist. A row's "w/.git/index" becomes
// "/r/w/.git/index" and is judged against the git folder "/r/w/.git".
TEST_P(IgnoredPaths, AreToldApartFromPathsThatCount)
{
    const QString gitDirectory = QStringLiteral("/r/w/.git");
    EXPECT_EQ(RepositoryWatcher::IsIgnored(QStringLiteral("/r/") + QString::fromUtf8(GetParam().relativePath), gitDirectory),
              GetParam().ignored);
}

// The rows come in contrasting pairs: `objects` or a `.lock` ending is ignored below the git
// folder but counts in the working tree, and letter case makes no difference to either. The last
// row guards the prefix test: "/r/w/.gitx/objects/a" begins with "/r/w/.git" but isn't inside it,
// so a comparison must end at a path separator.
INSTANTIATE_TEST_SUITE_P(
    RepositoryWatcher, IgnoredPaths,
    ::testing::Values(IgnoreCase{"AWorkingTreeFileCounts", "w/src/a.cpp", false},
                      IgnoreCase{"AWorkingTreeFolderNamedObjectsCounts", "w/objects/a", false},
                      IgnoreCase{"AWorkingTreeLockFileCounts", "w/build.lock", false},
                      IgnoreCase{"TheIndexCounts", "w/.git/index", false},
                      IgnoreCase{"HeadCounts", "w/.git/HEAD", false},
                      IgnoreCase{"ABranchCounts", "w/.git/refs/heads/main", false},
                      IgnoreCase{"MergeStateCounts", "w/.git/MERGE_HEAD", false},
                      IgnoreCase{"TheGitFolderItselfCounts", "w/.git", false},
                      IgnoreCase{"AnObjectIsIgnored", "w/.git/objects/ab/cdef", true},
                      IgnoreCase{"AReflogIsIgnored", "w/.git/logs/refs/heads/main", true},
                      IgnoreCase{"AHookIsIgnored", "w/.git/hooks/pre-commit", true},
                      IgnoreCase{"TheInfoFolderIsIgnored", "w/.git/info/exclude", true},
                      IgnoreCase{"LfsFilesAreIgnored", "w/.git/lfs/tmp/x", true},
                      IgnoreCase{"TheIndexLockIsIgnored", "w/.git/index.lock", true},
                      IgnoreCase{"ABranchLockIsIgnored", "w/.git/refs/heads/main.LOCK", true},
                      IgnoreCase{"AFileNamedObjectsInAnyCaseIsIgnored", "w/.git/Objects", true},
                      IgnoreCase{"ASiblingWithTheSamePrefixCounts", "w/.gitx/objects/a", false}),
    [](const ::testing::TestParamInfo<IgnoreCase>& info) { return std::string(info.param.name); });

// Polling mode, driven by a scripted status reader.
class PollingWatcher : public ::testing::Test
{
protected:
    // The `true` selects polling from the start. The paths need not exist, because the status
    // comes from `reader` alone.
    std::unique_ptr<RepositoryWatcher> MakeWatcher(RepositoryWatcher::StatusSignatureReader reader)
    {
        return std::make_unique<RepositoryWatcher>(RepositoryWatcher::Target{QStringLiteral("/nowhere"), QStringLiteral("/nowhere/.git"), std::move(reader)},
                                                   m_time, true);
    }

    ManualTimeProvider m_time;
};

// Polls run at 0, 2, 4 and 6 s and read A, A, B, B. The first has nothing to compare with and just
// records, the third differs and raises, and the fourth matches the newly recorded B.
TEST_F(PollingWatcher, FirstPollRecordsAndLaterDifferentStatusRaisesOnce)
{
    // Holds one entry per expected read, so a further advance of the clock needs a further entry.
    // It is declared before the watcher because the reader refers to it for as long as the watcher
    // lives.
    std::deque<QString> signatures{"A", "A", "B", "B"};
    int reads = 0;
    auto watcher = MakeWatcher([&](std::stop_token) -> QCoro::Task<QString> {
        ++reads;
        QString next = signatures.front();
        signatures.pop_front();
        co_return next;
    });
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    ASSERT_TRUE(watcher->IsPolling());
    // The first poll is due immediately, so advancing by nothing is enough to run it.
    m_time.Advance(0ms);
    EXPECT_EQ(reads, 1);
    m_time.Advance(2s);
    EXPECT_EQ(changed.count(), 0);
    m_time.Advance(2s);
    EXPECT_EQ(changed.count(), 1);
    m_time.Advance(2s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reads, 4);
}

// After a failed poll the timer must go on and the last good signature must remain. Had the
// failure cleared "A", the later "B" would be recorded as a first reading and raise nothing.
TEST_F(PollingWatcher, AFailedPollDoesNotStopTheNextOnes)
{
    struct Row
    {
        const char* name;
        std::function<void()> fail;
    };
    const Row rows[] = {
        {"a git failure", [] { throw GitException(QStringLiteral("git status failed (128): fatal: not a git repository")); }},
        {"a start failure", [] { throw ProcessStartException(QStringLiteral("git could not be started in /gone: chdir failed."), false); }},
        {"an unexpected failure", [] { throw std::runtime_error("out of memory"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The empty string marks the read at which the reader throws instead of returning a
        // signature.
        std::deque<QString> signatures{"A", "", "B"};
        int reads = 0;
        auto watcher = MakeWatcher([&](std::stop_token) -> QCoro::Task<QString> {
            ++reads;
            QString next = signatures.front();
            signatures.pop_front();
            if (next.isEmpty())
                row.fail();
            co_return next;
        });
        QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
        m_time.Advance(0ms); // records "A"
        m_time.Advance(2s);  // fails
        m_time.Advance(2s);  // reads "B"
        EXPECT_EQ(reads, 3);
        EXPECT_EQ(changed.count(), 1);
        // The rows share one clock, so this watcher's timer must be gone before the next row
        // advances it.
        watcher->Dispose();
    }
}

// The second read is held open by a promise that the test completes itself, which allows ticks and
// a Dispose to fall in the middle of a poll.
TEST_F(PollingWatcher, TickDuringARunningPollDoesNothingAndDisposeSilencesIt)
{
    QPromise<QString> pending;
    pending.start();
    int reads = 0;
    // A default-constructed token never reports a stop, so the check below can pass only with the
    // token handed to the second read.
    std::stop_token seen;
    auto watcher = MakeWatcher([&](std::stop_token token) -> QCoro::Task<QString> {
        if (++reads == 1)
            co_return QStringLiteral("first");
        seen = token;
        QFuture<QString> future = pending.future();
        co_return co_await future;
    });
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    m_time.Advance(0ms); // records "first"
    m_time.Advance(2s);  // starts the poll that waits
    // These two ticks find the poll still waiting. Each must be dropped rather than start another
    // read, so `reads` stays at 2.
    m_time.Advance(2s);
    m_time.Advance(2s);
    EXPECT_EQ(reads, 2);

    watcher->Dispose();
    EXPECT_TRUE(seen.stop_requested());
    // The result arrives after Dispose and differs from "first", so it would raise Changed if the
    // resumed poll still compared it. The event loop has to run afterwards to let the waiting
    // coroutine continue.
    pending.addResult(QStringLiteral("different"));
    pending.finish();
    DeliverNotifications();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_time.ActiveTimerCount(), 0);
}

} // namespace
} // namespace velmor
