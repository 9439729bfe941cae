/*
 * Drives commits and pushes through GitRepository and checks the outcome with git itself. Each
 * test starts from a repository with one commit and, for pushes, adds bare repositories as remotes
 * on the local disk. Expected failures go through FailureOf, which turns an exception into text
 * that can be compared.
 */
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Runs the task to its end and returns the message of a GitException. Success gives "no failure",
// which matches none of the expected messages; other exception types pass through.
QString FailureOf(QCoro::Task<void>&& task)
{
    try {
        Await(std::move(task));
    } catch (const GitException& error) {
        return error.Message();
    }
    return QStringLiteral("no failure");
}

class CommitAndPush : public ::testing::Test
{
protected:
    // Runs after the members are built, so m_repository has been opened before the first commit
    // exists.
    void SetUp() override { m_first = m_repo.CommitFile("a.txt", "a\n", "first"); }

    test::TestRepository m_repo;
    QString m_first;
    std::shared_ptr<GitRepository> m_repository = Await(GitRepository::OpenAsync(m_repo.Path(), {}));
};

TEST_F(CommitAndPush, MessageArrivesWithOnlyWhiteSpaceCleanedUp)
{
    m_repo.WriteFile("a.txt", "changed\n");
    m_repo.Git({"add", "a.txt"});
    // Holds each case of the clean-up: outer blank lines and trailing blanks go, two blank lines
    // in a row become one, and the line starting with "#" stays.
    const QString message = QStringLiteral("\n\nSubject with \"quotes\" and 'more'  \n\n# kept, not a comment\nÜnïcødé body\t\n\n");
    const QString head = Await(m_repository->CommitAsync(message, CommitOptions{}, {}));
    EXPECT_EQ(head, m_repo.Git({"rev-parse", "HEAD"}));
    EXPECT_EQ(Await(m_repository->GetCommitMessageAsync(head, {})),
              QStringLiteral("Subject with \"quotes\" and 'more'\n\n# kept, not a comment\nÜnïcødé body"));
}

TEST_F(CommitAndPush, NothingStagedFailsWithGitsExplanation)
{
    // The lambda drops the commit's result to fit FailureOf's void task. Its closure is a
    // temporary that lives until the end of the full expression, and FailureOf finishes the task
    // within it.
    const QString failure = FailureOf([&]() -> QCoro::Task<void> { co_await m_repository->CommitAsync("empty", CommitOptions{}, {}); }());
    EXPECT_TRUE(failure.startsWith("git commit failed: ")) << failure.toStdString();
    EXPECT_GT(failure.size(), QStringLiteral("git commit failed: ").size());
}

TEST_F(CommitAndPush, AmendWithSignOffReplacesTheLastCommit)
{
    const QString second = m_repo.CommitFile("b.txt", "b\n", "second");
    const QString head = Await(m_repository->CommitAsync("second, amended", CommitOptions{true, true}, {}));
    EXPECT_NE(head, second);
    // The parent is still the first commit, so the second was replaced and not built upon.
    EXPECT_EQ(m_repo.Git({"rev-parse", "HEAD^"}), m_first);
    EXPECT_EQ(Await(m_repository->GetCommitMessageAsync("HEAD", {})), "second, amended\n\nSigned-off-by: Ada Tester <ada@example.com>");
}

TEST_F(CommitAndPush, CommitMessageOfAnUnknownRevisionIsNone)
{
    EXPECT_EQ(Await(m_repository->GetCommitMessageAsync("no-such-revision", {})), std::nullopt);
    // Text that looks like a git option must be taken as an unknown revision, not obeyed.
    EXPECT_EQ(Await(m_repository->GetCommitMessageAsync("--all", {})), std::nullopt);
    EXPECT_EQ(Await(m_repository->GetCommitMessageAsync(m_first, {})), "first");
}

TEST_F(CommitAndPush, NewBranchGoesToOriginWithUpstreamThenFollowsIt)
{
    // The fork is added first, so choosing origin cannot come from the order of the remotes.
    const QString fork = m_repo.CreateRepository("fork.git", {"--bare"});
    const QString origin = m_repo.CreateRepository("origin.git", {"--bare"});
    m_repo.Git({"remote", "add", "fork", fork});
    m_repo.Git({"remote", "add", "origin", origin});
    m_repo.Git({"switch", "--quiet", "-c", "feature"});

    Await(m_repository->PushAsync({}));
    EXPECT_EQ(m_repo.GitIn(origin, {"rev-parse", "feature"}), m_first);
    EXPECT_EQ(m_repo.Git({"rev-parse", "--abbrev-ref", "feature@{upstream}"}), "origin/feature");
    EXPECT_NE(m_repo.TryGitIn(fork, {"rev-parse", "--verify", "--quiet", "feature"}).ExitCode, 0);

    const QString second = m_repo.CommitFile("b.txt", "b\n", "second");
    Await(m_repository->PushAsync({}));
    EXPECT_EQ(m_repo.GitIn(origin, {"rev-parse", "feature"}), second);
}

TEST_F(CommitAndPush, PushWithoutAnyRemoteOrWithARejectionFails)
{
    EXPECT_EQ(FailureOf(m_repository->PushAsync({})), "There is no remote to push to.");

    const QString only = m_repo.CreateRepository("only.git", {"--bare"});
    m_repo.Git({"remote", "add", "only", only});
    Await(m_repository->PushAsync({}));
    EXPECT_EQ(m_repo.GitIn(only, {"rev-parse", "main"}), m_first);

    // Amending replaces a commit that was already pushed, so the next push is no fast-forward and
    // the remote rejects it.
    m_repo.Git({"commit", "--quiet", "--amend", "-m", "rewritten"});
    EXPECT_TRUE(FailureOf(m_repository->PushAsync({})).startsWith("git push failed: "));
}

} // namespace
} // namespace velmor
