#include "FakeGit.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepositoryFactory.h"
#include "Git/GitRepository.h"
#include "Git/RepositoryWatcher.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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
    EXPECT_EQ(first.size(), 64);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(Await(repository->GetStatusSignatureAsync({})), first);
    repo.WriteFile("a.txt", "changed\n");
    EXPECT_NE(Await(repository->GetStatusSignatureAsync({})), first);
}

TEST(PollingRepositoryWatcher, RaisesOnceWhenGitsStatusChanges)
{
    test::TestRepository repo;
    repo.CommitFile("a.txt", "a\n", "first");
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    ManualTimeProvider time;
    int polls = 0;
    RepositoryWatcher::Target target{repository->WorkingTree(), repository->GitDirectory(),
                                     [&](std::stop_token token) -> QCoro::Task<QString> {
                                         QString signature = co_await repository->GetStatusSignatureAsync(token);
                                         ++polls;
                                         co_return signature;
                                     }};
    RepositoryWatcher watcher(target, time, true);
    QSignalSpy changed(&watcher, &IRepositoryWatcher::Changed);
    const auto pollOnce = [&] {
        const int before = polls;
        time.Advance(2s);
        return QTest::qWaitFor([&] { return polls > before; }, 10000);
    };
    time.Advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls == 1; }, 10000));
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(changed.count(), 0);
    repo.WriteFile("b.txt", "untracked\n");
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(changed.count(), 1);
}

TEST(PollingRepositoryWatcher, DisposeEndsARunningStatusWithItsProcess)
{
    test::TestRepository repo;
    repo.CommitFile("a.txt", "a\n", "first");
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    const QString pidFile = repo.Root() + "/status.pid";
    test::FakeGit git(repo.CreateFolder("fake-git"), "git version 2.39.5\n",
                      "case \" $* \" in *\" status \"*) echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60;; esac\n"
                      "exec '" + test::FakeGit::RealGit().toUtf8() + "' \"$@\"");
    ManualTimeProvider time;
    auto watcher = std::make_unique<RepositoryWatcher>(repository, time, true);
    QSignalSpy changed(watcher.get(), &IRepositoryWatcher::Changed);
    time.Advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(pidFile).size() > 0; }, 10000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString process = "/proc/" + QString::fromLatin1(file.readAll()).trimmed();

    watcher->Dispose();
    watcher.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(process); }, 10000));
    EXPECT_EQ(changed.count(), 0);
}

TEST(RepositoryFactoryWatch, WatchesRepositoriesItOpenedAndRefusesOthers)
{
    test::TestRepository repo;
    GitRepositoryFactory factory;
    const std::shared_ptr<IGitRepository> repository = Await(factory.OpenAsync(repo.Path(), {}));
    const std::unique_ptr<IRepositoryWatcher> watcher = factory.Watch(repository);
    ASSERT_TRUE(watcher);
    EXPECT_FALSE(dynamic_cast<RepositoryWatcher&>(*watcher).IsPolling());
    watcher->Dispose();
    try {
        factory.Watch(nullptr);
        FAIL() << "no failure";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.Message(), "The repository was not opened by this factory.");
        EXPECT_EQ(error.ParamName(), "repository");
    }
}

} // namespace
} // namespace velmor
