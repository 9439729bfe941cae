// Staging and index writes: whole files in and out of the index, discarding, and storing
// given bytes as a file's index entry or working-tree file.
#include "Git/GitRepository.h"

#include "Git/GitException.h"
#include "Git/GitOutput.h"
#include "Git/GitProcess.h"
#include "Git/WorktreeFiles.h"

#include <QSet>

namespace velmor {

namespace {

// Untracked paths are looked up this many at a time, so that the command line stays short.
constexpr qsizetype UntrackedLookupBatch = 100;

// The mode of a path new to the index: a regular file.
const QString NewEntryMode = QStringLiteral("100644");

} // namespace

QCoro::Task<void> GitRepository::StageAsync(QStringList paths, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("add"), QStringLiteral("--all")};
    co_await RunWithPathsAsync(arguments, std::move(paths), token);
}

QCoro::Task<void> GitRepository::UnstageAsync(QStringList paths, std::stop_token token)
{
    const bool hasCommit = (co_await ResolveCommitAsync(QStringLiteral("HEAD"), token)).has_value();
    // Without a commit the paths leave the index and stay on disk.
    const QStringList arguments = hasCommit ? QStringList{QStringLiteral("restore"), QStringLiteral("--staged")}
                                            : QStringList{QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"), QStringLiteral("--quiet")};
    co_await RunWithPathsAsync(arguments, std::move(paths), token);
}

QCoro::Task<void> GitRepository::DiscardAsync(QStringList paths, std::stop_token token)
{
    if (paths.isEmpty())
        co_return;
    QSet<QString> untracked;
    for (qsizetype start = 0; start < paths.size(); start += UntrackedLookupBatch) {
        const QStringList arguments = QStringList{QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--exclude-standard"),
                                                  QStringLiteral("-z"), QStringLiteral("--")}
                                      + paths.mid(start, UntrackedLookupBatch);
        const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, std::nullopt, LiteralPathspecEnvironment(), token);
        if (result.ExitCode != 0)
            throw GitException(QStringLiteral("git ls-files failed (%1): %2").arg(result.ExitCode).arg(result.Error.trimmed()));
        for (const QString& path : GitOutput::SplitAtNul(result.Output))
            untracked.insert(path);
    }

    QStringList tracked;
    for (const QString& path : paths) {
        if (!untracked.contains(path))
            tracked.append(path);
    }
    // From the index, so that staged changes stay staged.
    const QStringList restore{QStringLiteral("restore"), QStringLiteral("--worktree")};
    co_await RunWithPathsAsync(restore, tracked, token);
    for (const QString& path : paths) {
        if (untracked.contains(path))
            co_await WriteWorktreeAsync(path, std::nullopt, token);
    }
}

QCoro::Task<void> GitRepository::MarkResolvedAsync(QString path, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("add")};
    co_await RunWithPathsAsync(arguments, QStringList(path), token);
}

QCoro::Task<void> GitRepository::MarkDeletedAsync(QString path, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("rm"), QStringLiteral("--force"), QStringLiteral("--quiet"), QStringLiteral("--ignore-unmatch")};
    co_await RunWithPathsAsync(arguments, QStringList(path), token);
}

QCoro::Task<void> GitRepository::WriteIndexAsync(QString path, QByteArray content, bool applyFilters, std::stop_token token)
{
    // Keep the entry's mode (executable, link, submodule); a new path is a regular file.
    const QStringList lsFiles{QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z"), QStringLiteral("--"), path};
    const GitResult entry = co_await GitProcess::TryRunAsync(WorkingTree(), lsFiles, std::nullopt, LiteralPathspecEnvironment(), token);
    const QStringList entries = GitOutput::SplitAtNul(entry.Output);
    const QString mode = entries.isEmpty() ? NewEntryMode : entries.first().section(QLatin1Char(' '), 0, 0);

    QStringList hashArguments{QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--stdin")};
    // Working-tree content goes through the path's clean filters; index content is stored as it is.
    hashArguments << (applyFilters ? QStringLiteral("--path=") + path : QStringLiteral("--no-filters"));
    const GitResult hashed = co_await GitProcess::TryRunAsync(WorkingTree(), hashArguments, content, {}, token);
    if (hashed.ExitCode != 0)
        throw GitException(QStringLiteral("git hash-object failed (%1): %2").arg(hashed.ExitCode).arg(hashed.Error.trimmed()));
    const QString objectId = QString::fromUtf8(hashed.Output).trimmed();

    const QStringList updateIndex{QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
                                  mode + QLatin1Char(',') + objectId + QLatin1Char(',') + path};
    co_await GitProcess::RunAsync(WorkingTree(), updateIndex, token);
}

QCoro::Task<void> GitRepository::WriteWorktreeAsync(QString path, std::optional<QByteArray> content, std::stop_token token)
{
    const QString fullPath = ResolveWorktreePath(path);
    if (content)
        co_await WorktreeFiles::WriteAsync(fullPath, *std::move(content), token);
    else
        co_await WorktreeFiles::DeleteAsync(fullPath, token);
}

} // namespace velmor
