/*
 * Tests how changes in a clone reach the watcher's Changed signal, both by polling git's status
 * and by file notices from the kernel. The polling tests move a manual clock, but the status still
 * runs in a real git process, so they wait in the event loop until it ends. The overflow test runs
 * the watcher in a separate probe process that can be stopped and resumed. The remaining tests
 * cover the status signature that polling compares, and the factory's choice of watcher.
 */
#include "FakeGit.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepositoryFactory.h"
#include "Git/GitRepository.h"
#include "Git/RepositoryWatcher.h"
#include "common/Await.h"
#include "common/RunningProbe.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velmor {
namespace {

using namespace std::chrono_literals;
using test::Await;

TEST(StatusSignature, IsADigestOfTheStatusThatMovesWhenAFileChanges)
{
    test::TestRepository repo;
    repo.CommitFile("a.txt", "a\n", "first");
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    const QString first = Await(repository->GetStatusSignatureAsync({}));
    // The digest has 64 hex digits, which makes 256 bits, and its letters are upper-case.
    EXPECT_EQ(first.size(), 64);
    EXPECT_EQ(first, first.toUpper());
    // An unchanged clone must give the same text each time, or every poll would look like a
    // change.
    EXPECT_EQ(Await(repository->GetStatusSignatureAsync({})), first);
    repo.WriteFile("a.txt", "changed\n");
    EXPECT_NE(Await(repository->GetStatusSignatureAsync({})), first);
}

// A clone watched by polling on a manual clock; every status read that ends, failed ones
// included, is counted, so a test can wait for one poll.
class PolledClone : public ::testing::Test
{
protected:
    PolledClone()
    {
        repo.CommitFile("a.txt", "a\n", "first");
        repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
        RepositoryWatcher::Target target{repository->WorkingTree(), repository->GitDirectory(),
                                         [this](std::stop_token token) -> QCoro::Task<QString> {
                                             // The count is raised in a destructor because that
                                             // also runs when the awaited status throws. Counting
                                             // after the co_await would miss failed polls, and a
                                             // test waiting for one would time out.
                                             struct CountOnExit
                                             {
                                                 int& Polls;
                                                 ~CountOnExit() { ++Polls; }
                                             } count{polls};
                                             QString signature = co_await repository->GetStatusSignatureAsync(token);
                                             co_return signature;
                                         }};
        watcher = std::make_unique<RepositoryWatcher>(target, time, true);
        changed = std::make_unique<QSignalSpy>(watcher.get(), &IRepositoryWatcher::Changed);
        // Advancing by nothing still runs what is already due, which starts the first poll. The
        // constructor waits for it, so each test begins with the signature of the unchanged clone
        // as its baseline.
        time.Advance(0ms);
        // The ASSERT macros return from the function and cannot be used in a constructor, so this
        // is an EXPECT.
        EXPECT_TRUE(QTest::qWaitFor([this] { return polls == 1; }, 10000));
    }

    bool PollOnce()
    {
        // The count is taken before the clock moves, so a poll that ends early is not missed. The
        // manual clock makes the poll due, while the ten seconds are real time spent in the event
        // loop; false means that no poll ended within them.
        const int before = polls;
        time.Advance(2s);
        return QTest::qWaitFor([&] { return polls > before; }, 10000);
    }

    test::TestRepository repo;
    std::shared_ptr<GitRepository> repository;
    ManualTimeProvider time;
    int polls = 0;
    // Members are destroyed in reverse order, so the spy and the watcher go before the counter,
    // clock and repository that the polling uses. Keep them declared last.
    std::unique_ptr<RepositoryWatcher> watcher;
    std::unique_ptr<QSignalSpy> changed;
};

TEST_F(PolledClone, RaisesOnceWhenGitsStatusChanges)
{
    ASSERT_TRUE(PollOnce());
    EXPECT_EQ(changed->count(), 0);
    repo.WriteFile("b.txt", "untracked\n");
    ASSERT_TRUE(PollOnce());
    EXPECT_EQ(changed->count(), 1);
    // The new file is still there, but the status equals that of the poll before, so the signal
    // count stays at one.
    ASSERT_TRUE(PollOnce());
    EXPECT_EQ(changed->count(), 1);
}

TEST_F(PolledClone, AWorkingTreeMovedAwayAndBackRaisesChangesAgain)
{
    const QString away = repo.Root() + "/moved-away";
    ASSERT_TRUE(QDir().rename(repo.Path(), away));
    ASSERT_TRUE(PollOnce()) << "a poll of the missing tree";
    ASSERT_TRUE(QDir().rename(away, repo.Path()));
    repo.WriteFile("b.txt", "new\n");
    ASSERT_TRUE(PollOnce()) << "polling goes on after the failed poll";
    // The total after both polls is one: the failed poll raises nothing, and the new file accounts
    // for the single change.
    EXPECT_EQ(changed->count(), 1);
}

TEST(PollingRepositoryWatcher, DisposeEndsARunningStatusWithItsProcess)
{
    test::TestRepository repo;
    repo.CommitFile("a.txt", "a\n", "first");
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    const QString pidFile = repo.Root() + "/status.pid";
    // A script stands in for git from here on, after the repository was opened. For a status
    // command it writes its process id and then becomes a sleep; exec keeps the id, so the file
    // names the very process that has to end. Other commands go on to the real git.
    test::FakeGit git(repo.CreateFolder("fake-git"), "git version 2.39.5\n",
                      "case \" $* \" in *\" status \"*) echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60;; esac\n"
                      "exec '" + test::FakeGit::RealGit().toUtf8() + "' \"$@\"");
    ManualTimeProvider time;
    auto watcher = std::make_unique<RepositoryWatcher>(repository, time, true);
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    time.Advance(0ms);
    // The shell creates the file before echo writes to it, so the test waits for content and not
    // just for the file to exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(pidFile).size() > 0; }, 10000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString process = "/proc/" + QString::fromLatin1(file.readAll()).trimmed();

    watcher->Dispose();
    watcher.reset();
    // The sleep would last 60 seconds, so if the process is gone within ten, it was ended by the
    // disposal. Its /proc entry vanishes only once the process has also been reaped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(process); }, 10000));
    EXPECT_EQ(changed.count(), 0);
}

// The real probe watches a clone while it is stopped, so that far more notices arrive than
// the kernel's queue holds (16,384 by default) and the queue overflows. A folder made
// meanwhile is announced only in the lost part.
TEST(WatchingRepositoryWatcher, AFolderMadeWhileNoticesWereLostIsWatchedAfterTheOverflow)
{
    test::TestRepository repo;
    repo.CommitFile("a.txt", "a\n", "first");
    const QString bulk = repo.FilePath("bulk");
    ASSERT_TRUE(QDir().mkpath(bulk));
    test::RunningProbe probe({"watch", "-C", repo.Path(), "--seconds", "600"});
    // The probe must report that it is watching before it is stopped; otherwise the files might be
    // made before any watch exists.
    ASSERT_TRUE(probe.WaitForLine("Watching"));

    {
        const pid_t watcher = static_cast<pid_t>(probe.ProcessId());
        ::kill(watcher, SIGSTOP);
        // The destructor resumes the probe even when an ASSERT leaves the test early, so it is not
        // left stopped. On the normal path it runs at the end of this block, before the wait for
        // the first change.
        struct Resume
        {
            pid_t Watcher;
            ~Resume() { ::kill(Watcher, SIGCONT); }
        } resume{watcher};
        // Each file causes at least one notice, so 20,000 of them exceed the queue's 16,384
        // places. The folder "late" is made afterwards, when the queue is already full.
        for (int i = 0; i < 20000; ++i) {
            QFile file(bulk + "/f" + QString::number(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        ASSERT_TRUE(QDir().mkdir(repo.FilePath("late")));
    }
    ASSERT_TRUE(probe.WaitForLine("Changed", 1, 60'000)) << "the burst is one change";

    repo.WriteFile("late/new.txt", "new\n");
    // The second change can arrive only if the watcher searched the tree again after the overflow
    // and found "late", whose own notice was lost.
    EXPECT_TRUE(probe.WaitForLine("Changed", 2)) << "a write in the folder made during the overflow is seen";
}

TEST(RepositoryFactoryWatch, WatchesRepositoriesItOpenedAndRefusesOthers)
{
    test::TestRepository repo;
    GitRepositoryFactory factory;
    const std::shared_ptr<IGitRepository> repository = Await(factory.OpenAsync(repo.Path(), {}));
    const std::unique_ptr<IRepositoryWatcher> watcher = factory.Watch(repository);
    ASSERT_TRUE(watcher);
    // For a clone on a local disk the factory is expected to pick kernel notices over polling.
    EXPECT_FALSE(dynamic_cast<RepositoryWatcher&>(*watcher).IsPolling());
    watcher->Dispose();
    try {
        // A null repository is refused with the same message as one that this factory did not
        // open.
        factory.Watch(nullptr);
        FAIL() << "no failure";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.Message(), "The repository was not opened by this factory.");
        EXPECT_EQ(error.ParamName(), "repository");
    }
}

} // namespace
} // namespace velmor
