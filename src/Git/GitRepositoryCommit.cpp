// Commit and push: the message always travels on standard input, so it may hold any text.
#include "Git/GitRepository.h"

#include "Git/GitException.h"
#include "Git/GitProcess.h"

namespace velmor {

// Commits what the index holds and returns the id HEAD has afterwards. With Amend the last commit
// is replaced, so its old id is no longer the branch tip.
QCoro::Task<QString> GitRepository::CommitAsync(QString message, CommitOptions options, std::stop_token token)
{
    // The whitespace cleanup trims blank lines and trailing spaces but keeps lines that begin with
    // "#", such as "#12 is done", whatever commit.cleanup is configured to do.
    QStringList arguments{QStringLiteral("commit"), QStringLiteral("--file=-"), QStringLiteral("--cleanup=whitespace"), QStringLiteral("--quiet")};
    if (options.Amend)
        arguments << QStringLiteral("--amend");
    if (options.SignOff)
        arguments << QStringLiteral("--signoff");
    const std::optional<QByteArray> input = message.toUtf8();
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, input, environment, token);
    if (result.ExitCode != 0) {
        // "nothing to commit" arrives on standard output.
        QString reason = result.Error.trimmed();
        if (reason.isEmpty())
            reason = QString::fromUtf8(result.Output).trimmed();
        throw GitException(QStringLiteral("git commit failed: ") + reason);
    }
    const QString headRevision = QStringLiteral("HEAD");
    // "--quiet" suppresses the commit summary, so the new id is asked for separately.
    const std::optional<QString> head = co_await ResolveCommitAsync(headRevision, token);
    if (!head)
        throw GitException(QStringLiteral("git commit did not move HEAD."));
    co_return *head;
}

// Returns nothing when git cannot read the revision, and an empty text when the commit exists but
// has an empty message.
QCoro::Task<std::optional<QString>> GitRepository::GetCommitMessageAsync(QString revision, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("log"), QStringLiteral("--max-count=1"), QStringLiteral("--format=%B"),
                                QStringLiteral("--end-of-options"), revision};
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, noInput, environment, token);
    if (result.ExitCode != 0)
        co_return std::nullopt;
    QString message = QString::fromUtf8(result.Output);
    qsizetype end = message.size();
    // git log adds a line feed after the message. "Fix\n\n" has size 5 and is cut to 3; a message
    // of white space alone is cut to 0.
    while (end > 0 && message[end - 1].isSpace())
        --end;
    message.truncate(end);
    co_return message;
}

QCoro::Task<void> GitRepository::PushAsync(std::stop_token token)
{
    // The upstream decides the command: with one, a bare push leaves the target to git's
    // configuration; without one, the target must be named.
    const BranchStatus status = co_await GetBranchStatusAsync(token);
    QStringList arguments{QStringLiteral("push"), QStringLiteral("--quiet")};
    if (!status.Upstream) {
        // GetRemotesAsync puts origin first, so front() below is origin if it is configured,
        // otherwise the first remote in the configuration.
        const std::vector<GitRemote> remotes = co_await GetRemotesAsync(token);
        if (remotes.empty())
            throw GitException(QStringLiteral("There is no remote to push to."));
        // The branch is pushed under its own name and becomes the upstream.
        arguments << QStringLiteral("--set-upstream") << QStringLiteral("--end-of-options") << remotes.front().Name << QStringLiteral("HEAD");
    }
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, noInput, environment, token);
    if (result.ExitCode != 0)
        throw GitException(QStringLiteral("git push failed: ") + result.Error.trimmed());
}

} // namespace velmor
