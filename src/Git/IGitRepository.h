#pragma once

#include "Core/FileKind.h"
#include "Git/BranchStatus.h"
#include "Git/CommitInfo.h"
#include "Git/GitRemote.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

// One opened clone, as the rest of Velmor uses it. Every operation is a run of git in
// the working tree (object reads go through the repository's one object reader). Each
// group of operations is implemented in its own GitRepository*.cpp file; new groups add
// a section here and in GitRepository.h.
class IGitRepository
{
public:
    virtual ~IGitRepository() = default;

    // --- Frame (GitRepository.cpp) ---

    // The top folder of the working tree, a full path without a trailing separator.
    virtual const QString& WorkingTree() const = 0;
    // The repository's git folder as git reports it for this working tree.
    virtual const QString& GitDirectory() const = 0;
    // Stops the object reader. The repository must not be used afterwards.
    virtual QCoro::Task<void> DisposeAsync() = 0;

    // The full commit id a revision names (tags peeled), or none.
    virtual QCoro::Task<std::optional<QString>> ResolveCommitAsync(QString revision, std::stop_token token) = 0;
    // As ResolveCommitAsync; fails with GitException "'REV' is not a commit." for none.
    virtual QCoro::Task<QString> RequireCommitAsync(QString revision, std::stop_token token) = 0;
    // The full path of a repository-relative path in the working tree. Fails with
    // ArgumentException (parameter "path") for a path outside the working tree, which
    // includes the working tree itself.
    virtual QString ResolveWorktreePath(const QString& path) const = 0;
    // Symlink when the file on disk is a symbolic link, otherwise Regular (also when
    // there is no file). The executable bit is not examined.
    virtual FileKind GetWorktreeKind(const QString& path) const = 0;
    // The short form of an object id for display: its first 7 characters.
    static QString Abbreviate(const QString& objectId);

    // --- History, branches and remotes (GitRepositoryHistory.cpp) ---

    // Commits newest first. `revision` may be a range; none means HEAD, and then a
    // failure (no commits yet) gives an empty list instead of GitException.
    virtual QCoro::Task<std::vector<CommitInfo>> GetLogAsync(std::optional<QString> revision, int skip, int count,
                                                             std::stop_token token) = 0;
    // Fails with GitException when git status fails.
    virtual QCoro::Task<BranchStatus> GetBranchStatusAsync(std::stop_token token) = 0;
    // None when HEAD is detached or git fails.
    virtual QCoro::Task<std::optional<QString>> GetCurrentBranchAsync(std::stop_token token) = 0;
    // origin/HEAD's target, else the first of origin/main, origin/master, main, master
    // that exists, else none.
    virtual QCoro::Task<std::optional<QString>> GetDefaultBranchAsync(std::stop_token token) = 0;
    // None for a root commit; GitException when git fails.
    virtual QCoro::Task<std::optional<QString>> GetFirstParentAsync(QString commit, std::stop_token token) = 0;
    // "origin" first, the others in git's order.
    virtual QCoro::Task<std::vector<GitRemote>> GetRemotesAsync(std::stop_token token) = 0;
    // The merged value of a configuration key, or none when unset.
    virtual QCoro::Task<std::optional<QString>> GetConfigValueAsync(QString key, std::stop_token token) = 0;
    // The ids among `commitIds` that do not name a commit of this clone, in their order.
    virtual QCoro::Task<QStringList> FindMissingCommitsAsync(QStringList commitIds, std::stop_token token) = 0;
    // Fetches exactly these commits from a remote, moving no ref. The ids must be full
    // hexadecimal object ids (ArgumentException otherwise); GitException when git fails.
    virtual QCoro::Task<void> FetchCommitsAsync(QString remote, QStringList commitIds, std::stop_token token) = 0;
};

} // namespace velmor
