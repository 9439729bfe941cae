/*
 * Tests how git is started and how its outcome is reported: the version check, the options and
 * environment added to a run, standard input, exit codes, failure messages and cancellation. Tests
 * that need a chosen reply or a hanging process put a FakeGit on the PATH, and the others use the
 * installed git. A FakeGit counts only while it lives, so it is created before the run it should
 * answer and stays in scope until that run has ended.
 */
#include "Foundation/OperationCanceledException.h"
#include "Git/GitException.h"
#include "Git/GitProcess.h"
#include "Git/GitUnavailableException.h"
#include "Git/GitVersionCheck.h"

#include "FakeGit.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/Processes.h"
#include "common/TestRepository.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakeGit;
using test::TestRepository;

// A fake git that prints its arguments and the variables a run must set or remove.
const QByteArray PrintingBody = "printf '%s\\n' \"$@\"\n"
                                "echo \"GIT_OPTIONAL_LOCKS=$GIT_OPTIONAL_LOCKS\"\n"
                                "echo \"GIT_TERMINAL_PROMPT=$GIT_TERMINAL_PROMPT\"\n"
                                "echo \"LC_ALL=$LC_ALL\"\n"
                                "echo \"GIT_DIR=${GIT_DIR-unset}\"\n"
                                "echo \"GIT_WORK_TREE=${GIT_WORK_TREE-unset}\"\n";

// The output ends with a line break, which would leave an empty last piece; skipping empty parts
// drops it, but an empty argument would vanish from the list as well.
QStringList Lines(const QByteArray& output)
{
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(GitProcessTests, ParseVersionReadsMajorAndMinor)
{
    struct Row
    {
        const char* text;
        std::optional<GitVersion> expected;
    };
    // Blanks around the text are tolerated and whatever follows the minor number is ignored, so
    // "2.45.1.windows.1" gives 2 and 45. The prefix is case-sensitive, and both numbers must be
    // present: "git version 2" gives no version instead of 2.0.
    const Row rows[] = {
        {"git version 2.40.0", GitVersion{2, 40}},
        {"git version 3.0", GitVersion{3, 0}},
        {"  git version 2.45.1.windows.1\n", GitVersion{2, 45}},
        {"git version 2.39.5 (Apple Git-154)", GitVersion{2, 39}},
        {"git version 2", std::nullopt},
        {"Git version 2.40.0", std::nullopt},
        {"", std::nullopt},
        {"git version x.40", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(GitProcess::ParseVersion(QString::fromLatin1(row.text)), row.expected);
    }
}

TEST(GitProcessTests, VersionCheckFailuresAreSentences)
{
    struct Row
    {
        const char* name;
        const char* versionOutput;
        const char* message; // empty: the check passes
    };
    // The major number decides first: 3.0 passes a minimum of 2.40 although its minor number 0 is
    // below 40. The message for an old git names only major and minor, so 2.39.5 appears as 2.39.
    const Row rows[] = {
        {"2.39.5 is older than 2.40", "git version 2.39.5\n", "git 2.39 is installed; 2.40 or newer is required."},
        {"2.40.0 passes", "git version 2.40.0\n", ""},
        {"3.0 passes", "git version 3.0\n", ""},
        {"a single version piece is unreadable", "git version 2\n", "Could not determine the installed git version."},
        {"a capital G is unreadable", "Git version 2.45.0\n", "Could not determine the installed git version."},
        {"an empty reply is unreadable", "", "Could not determine the installed git version."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRepository repository;
        FakeGit git(repository.Root() + QStringLiteral("/bin"), row.versionOutput, "exit 0");
        // The minimum is spelled out so that the messages in the table hold whatever value
        // GitProcess::MinimumVersion has.
        GitVersionCheck check(GitVersion{2, 40});
        try {
            Await(check.EnsureAvailableAsync({}));
            // Reached only when the check did not throw, so a row that expects a message fails
            // here.
            EXPECT_STREQ(row.message, "");
        } catch (const GitUnavailableException& failure) {
            EXPECT_EQ(failure.Message(), QString::fromLatin1(row.message));
        }
    }
}

TEST(GitProcessTests, AMissingGitIsReportedAsNotOnThePath)
{
    TestRepository repository;
    test::ScopedEnvironment environment;
    // The PATH consists of this one empty folder, so no installed git can be found.
    environment.Set("PATH", repository.CreateFolder(QStringLiteral("empty-bin")));
    GitVersionCheck check(GitProcess::MinimumVersion);
    try {
        Await(check.EnsureAvailableAsync({}));
        FAIL() << "expected GitUnavailableException";
    } catch (const GitUnavailableException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("git was not found on PATH."));
        // The sentence replaces the original start error for the user; the error itself stays
        // reachable as the inner exception.
        EXPECT_TRUE(failure.InnerException());
    }
}

TEST(GitProcessTests, ConcurrentChecksAskGitOnceAndAFailedCheckIsRepeated)
{
    TestRepository repository;
    {
        FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", "exit 0");
        GitVersionCheck check(GitVersion{2, 40});
        // Both tasks are created before either is awaited. A QCoro task starts running when it is
        // called, so the second call arrives while the first check is still under way and has to
        // share it.
        QCoro::Task<GitVersion> first = check.EnsureAvailableAsync({});
        QCoro::Task<GitVersion> second = check.EnsureAvailableAsync({});
        EXPECT_EQ(Await(std::move(first)), (GitVersion{2, 45}));
        EXPECT_EQ(Await(std::move(second)), (GitVersion{2, 45}));
        EXPECT_EQ(Await(check.EnsureAvailableAsync({})), (GitVersion{2, 45}));
        // Three calls and one run: two overlapped, and the third came after the success and used
        // the remembered version.
        EXPECT_EQ(git.CountRuns(QStringLiteral("version")), 1);
    }
    {
        FakeGit git(repository.Root() + QStringLiteral("/old-bin"), "git version 2.30.0\n", "exit 0");
        GitVersionCheck check(GitVersion{2, 40});
        EXPECT_THROW(Await(check.EnsureAvailableAsync({})), GitUnavailableException);
        EXPECT_THROW(Await(check.EnsureAvailableAsync({})), GitUnavailableException);
        // Two calls and two runs: a failure is not remembered, so a user who installs a newer git
        // can try again with the same object.
        EXPECT_EQ(git.CountRuns(QStringLiteral("version")), 2);
    }
}

TEST(GitProcessTests, RunsGetTheLeadingOptionsAndTheFixedEnvironment)
{
    TestRepository repository;
    test::ScopedEnvironment hostile;
    // Inherited GIT_DIR and GIT_WORK_TREE would make git work on another repository than the
    // folder it is started in, so a run has to remove them. The script's ${GIT_DIR-unset} prints
    // "unset" only when the variable is absent; an empty one would print nothing.
    hostile.Set("GIT_DIR", QStringLiteral("/somewhere/else/.git"));
    hostile.Set("GIT_WORK_TREE", QStringLiteral("/somewhere/else"));
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", PrintingBody);
    // The blank and the quotes show that each argument reaches git as one piece, without a shell
    // splitting or unquoting it.
    const QStringList arguments{QStringLiteral("log"), QStringLiteral("a b"), QStringLiteral("\"quoted\"")};

    const QStringList lines = Lines(Await(GitProcess::RunAsync(repository.Path(), arguments, {})));
    // The order is part of the check: git accepts options such as -c and --no-pager for itself
    // only before the command name, so they have to precede "log".
    EXPECT_EQ(lines, (QStringList{"--no-pager", "-c", "core.quotepath=off", "-c", "color.ui=false", "-c", "log.showSignature=false",
                                  "-c", "i18n.logOutputEncoding=UTF-8", "-c", "i18n.commitEncoding=UTF-8",
                                  "log", "a b", "\"quoted\"", "GIT_OPTIONAL_LOCKS=0", "GIT_TERMINAL_PROMPT=0", "LC_ALL=C",
                                  "GIT_DIR=unset", "GIT_WORK_TREE=unset"}));

    // An extra variable replaces a fixed one for its own run only.
    const GitResult overridden = Await(GitProcess::TryRunAsync(repository.Path(), arguments, std::nullopt,
                                                               {{QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")}}, {}));
    EXPECT_TRUE(Lines(overridden.Output).contains(QStringLiteral("LC_ALL=en_US.UTF-8")));
    EXPECT_TRUE(Lines(Await(GitProcess::RunAsync(repository.Path(), arguments, {}))).contains(QStringLiteral("LC_ALL=C")));
}

TEST(GitProcessTests, StandardInputIsWrittenOrClosed)
{
    TestRepository repository;
    const QStringList hashStdin{QStringLiteral("hash-object"), QStringLiteral("--stdin")};
    // TryRunAsync takes the input as an optional third argument. The id is that of a blob with the
    // six bytes of "hello" and its line break, so a lost or added byte would change it.
    EXPECT_EQ(Await(GitProcess::TryRunAsync(repository.Path(), hashStdin, QByteArray("hello\n"), {}, {})).Output,
              "ce013625030ba8dba906f756967f9e9ca394464a\n");
    // Without input git must see the end at once: the hash of the empty blob.
    EXPECT_EQ(Await(GitProcess::RunAsync(repository.Path(), hashStdin, {})), "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391\n");
}

TEST(GitProcessTests, ANonZeroExitCodeFailsRunAsyncWithTheCommandAndItsError)
{
    TestRepository repository;
    struct Row
    {
        const char* name;
        QStringList arguments;
        const char* message;
    };
    // The message is built from the arguments joined by blanks, the exit code in brackets and the
    // trimmed standard error. With --quiet git exits with 1 and prints nothing, so the text stops
    // after the colon and blank; without it git exits with 128 and its "fatal:" line follows.
    const Row rows[] = {
        {"an empty standard error ends the message with the colon and blank",
         {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"), QStringLiteral("nothing")},
         "git rev-parse --verify --quiet nothing failed (1): "},
        {"standard error is trimmed",
         {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("nothing")},
         "git rev-parse --verify nothing failed (128): fatal: Needed a single revision"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            Await(GitProcess::RunAsync(repository.Path(), row.arguments, {}));
            FAIL() << "expected GitException";
        } catch (const GitException& failure) {
            EXPECT_EQ(failure.Message(), QString::fromLatin1(row.message));
        }
        // The same command through TryRunAsync does not throw: the caller gets the exit code and
        // decides what it means.
        const GitResult result = Await(GitProcess::TryRunAsync(repository.Path(), row.arguments, std::nullopt, {}, {}));
        EXPECT_NE(result.ExitCode, 0);
    }
}

TEST(GitProcessTests, AMissingWorkingFolderIsAGitFailureWithASentence)
{
    TestRepository repository;
    // The folder is never created, so the process cannot even start; this is a failure for
    // TryRunAsync too, because there is no exit code to return.
    const QString missing = repository.Root() + QStringLiteral("/moved-away");
    try {
        Await(GitProcess::TryRunAsync(missing, {QStringLiteral("status")}, std::nullopt, {}, {}));
        FAIL() << "expected GitException";
    } catch (const GitException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("git cannot run in %1 because that folder does not exist.").arg(missing));
        EXPECT_NE(failure.InnerException(), nullptr) << "the start failure is kept";
    }
}

TEST(GitProcessTests, CancellingAHangingRunKillsGitAndItsChildren)
{
    TestRepository repository;
    const QString pidFile = repository.Root() + QStringLiteral("/helper.pid");
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", test::HangingHelperScript(pidFile).toUtf8());
    std::stop_source cancel;
    QCoro::Task<GitResult> run = GitProcess::TryRunAsync(repository.Path(), {QStringLiteral("fetch")}, std::nullopt, {}, cancel.get_token());
    // The stop must not be requested before the helper has written its process id. A run cancelled
    // earlier might never start the helper, and the test would prove nothing about ending it.
    const qint64 helper = test::WaitForProcessIdFile(pidFile);
    ASSERT_TRUE(test::IsProcessAlive(helper));

    cancel.request_stop();
    EXPECT_THROW(Await(std::move(run)), OperationCanceledException);
    // The helper is a child of git, not of this program, so its end is polled for up to ten
    // seconds instead of being expected at the moment the exception arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(helper); }, 10'000));
}

} // namespace
} // namespace velmor
