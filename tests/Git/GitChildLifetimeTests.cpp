// What becomes of git's children when the program that runs them ends: the real probe
// runs a git whose helper hangs, and is then ended from outside.
#include "FakeGit.h"
#include "common/Processes.h"
#include "common/RunningProbe.h"
#include "common/TestRepository.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velmor {
namespace {

using test::FakeGit;
using test::TestRepository;

// A git that writes its own process id, then hangs in a helper of its own.
QByteArray HangingGit(const QString& gitPidFile, const QString& helperPidFile)
{
    return "echo $$ > '" + gitPidFile.toUtf8() + ".tmp'; mv '" + gitPidFile.toUtf8() + ".tmp' '" + gitPidFile.toUtf8() + "'\n"
           + test::HangingHelperScript(helperPidFile).toUtf8();
}

TEST(GitChildLifetime, ATerminationSignalEndsGitAndItsHelperThenRunsTheShutdownHooks)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TestRepository repository;
        const QString gitPidFile = repository.Root() + QStringLiteral("/git.pid");
        const QString helperPidFile = repository.Root() + QStringLiteral("/helper.pid");
        const QString marker = repository.Root() + QStringLiteral("/shutdown.txt");
        FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", HangingGit(gitPidFile, helperPidFile));

        test::RunningProbe probe({QStringLiteral("git-run"), QStringLiteral("-C"), repository.Path(), QStringLiteral("--on-shutdown"),
                                  marker, QStringLiteral("fetch")});
        ASSERT_TRUE(probe.Started());
        const qint64 gitChild = test::WaitForProcessIdFile(gitPidFile);
        const qint64 helper = test::WaitForProcessIdFile(helperPidFile);
        ASSERT_TRUE(test::IsProcessAlive(gitChild));
        ASSERT_TRUE(test::IsProcessAlive(helper));

        ::kill(static_cast<pid_t>(probe.ProcessId()), signal);
        ASSERT_TRUE(probe.WaitForExit());
        EXPECT_EQ(probe.EndingSignal(), signal) << "the program ends by the signal it was sent";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(gitChild) && !test::IsProcessAlive(helper); }, 10'000));
        QFile written(marker);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the shutdown hook ran";
        EXPECT_EQ(written.readAll(), "shutdown\n");
    }
}

TEST(GitChildLifetime, GitDiesWithAProgramThatIsKilledOutright)
{
    // SIGKILL leaves the program no chance to act: the child's parent-death signal ends it.
    TestRepository repository;
    const QString gitPidFile = repository.Root() + QStringLiteral("/git.pid");
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n",
                "echo $$ > '" + gitPidFile.toUtf8() + ".tmp'; mv '" + gitPidFile.toUtf8() + ".tmp' '" + gitPidFile.toUtf8()
                    + "'\nexec sleep 300");
    test::RunningProbe probe({QStringLiteral("git-run"), QStringLiteral("-C"), repository.Path(), QStringLiteral("fetch")});
    ASSERT_TRUE(probe.Started());
    const qint64 gitChild = test::WaitForProcessIdFile(gitPidFile);
    ASSERT_TRUE(test::IsProcessAlive(gitChild));

    ::kill(static_cast<pid_t>(probe.ProcessId()), SIGKILL);
    ASSERT_TRUE(probe.WaitForExit());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(gitChild); }, 10'000));
}

} // namespace
} // namespace velmor
