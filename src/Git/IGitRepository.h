#pragma once

#include "Core/ChangeSource.h"
#include "Core/FileChange.h"
#include "Core/FileKind.h"
#include "Git/BranchStatus.h"
#include "Git/CommitInfo.h"
#include "Git/CommitOptions.h"
#include "Git/ConflictedFile.h"
#include "Git/GitRemote.h"
#include "Git/LineStats.h"
#include "Git/MergeSides.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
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
    // hexadecimal object ids (ArgumentException otherwise). MissingObjectException when
    // the remote does not have one of them; GitException for any other failure.
    virtual QCoro::Task<void> FetchCommitsAsync(QString remote, QStringList commitIds, std::stop_token token) = 0;

    // --- Change listing (GitRepositoryChanges.cpp) ---

    // The changed files of a source, sorted by path (ordinal). `pathFilters` are git
    // pathspecs (empty: the whole tree). The working-tree listing adds untracked files.
    virtual QCoro::Task<std::vector<FileChange>> ListChangesAsync(ChangeSource source, QStringList pathFilters,
                                                                  std::stop_token token) = 0;
    // Lines added and deleted per path (the new path of a rename); untracked files are not counted.
    virtual QCoro::Task<std::map<QString, LineStats>> GetLineStatsAsync(ChangeSource source, QStringList pathFilters,
                                                                        std::stop_token token) = 0;
    // The paths among `paths` whose "diff" attribute is unset ("-diff", "binary").
    virtual QCoro::Task<QSet<QString>> GetBinaryPathsAsync(QStringList paths, std::stop_token token) = 0;
    // Runs git with `arguments` on the paths, handed over on standard input and matched
    // literally; nothing runs for no paths. GitException "git CMD failed (CODE): …".
    virtual QCoro::Task<void> RunWithPathsAsync(QStringList arguments, QStringList paths, std::stop_token token) = 0;
    // A digest of git's status (64 upper-case hexadecimal digits), for the watcher's poll.
    virtual QCoro::Task<QString> GetStatusSignatureAsync(std::stop_token token) = 0;

    // --- Reading file versions (GitRepositoryVersions.cpp) ---

    // The content of one side of a change, never none: a stored object, the index entry
    // as checkout would write it, or the file on disk (empty when it is gone). Submodules
    // read as "Subproject commit ID\n", symbolic links as their target.
    virtual QCoro::Task<QByteArray> ReadAsync(FileVersion version, std::stop_token token) = 0;
    // The paths among `paths` whose index entries check out as their blobs' bytes (no
    // line-ending conversion, filter, ident or working-tree encoding applies), asked of
    // git once for all of them. Their index sides can be read as stored objects. Empty
    // when git cannot answer, so that every index side keeps git's filtered read.
    virtual QCoro::Task<QSet<QString>> GetPlainCheckoutPathsAsync(QStringList paths, std::stop_token token) = 0;

    // --- Staging and index writes (GitRepositoryStaging.cpp) ---

    virtual QCoro::Task<void> StageAsync(QStringList paths, std::stop_token token) = 0;
    // The index entries become HEAD's again (or leave the index before the first commit).
    virtual QCoro::Task<void> UnstageAsync(QStringList paths, std::stop_token token) = 0;
    // Tracked paths are restored from the index (staged changes stay); untracked ones are deleted.
    virtual QCoro::Task<void> DiscardAsync(QStringList paths, std::stop_token token) = 0;
    virtual QCoro::Task<void> MarkResolvedAsync(QString path, std::stop_token token) = 0;
    virtual QCoro::Task<void> MarkDeletedAsync(QString path, std::stop_token token) = 0;
    // Stores the bytes as the path's index entry, keeping its mode. `applyFilters`: the
    // bytes are working-tree content that the path's clean filters convert first.
    virtual QCoro::Task<void> WriteIndexAsync(QString path, QByteArray content, bool applyFilters, std::stop_token token) = 0;
    // Writes the working-tree file atomically (a link at the path is replaced, never
    // written through), or deletes it for none. `mode`: the permission bits the file gets;
    // absent, it keeps its own (a new file gets the default).
    virtual QCoro::Task<void> WriteWorktreeAsync(QString path, std::optional<QByteArray> content, std::optional<unsigned> mode,
                                                 std::stop_token token) = 0;

    // --- Commit and push (GitRepositoryCommit.cpp) ---

    // Commits what is staged; the full id of HEAD afterwards.
    virtual QCoro::Task<QString> CommitAsync(QString message, CommitOptions options, std::stop_token token) = 0;
    // The full message without trailing white space, or none when git fails.
    virtual QCoro::Task<std::optional<QString>> GetCommitMessageAsync(QString revision, std::stop_token token) = 0;
    // Pushes the current branch: to its upstream, or to the first remote as a new upstream.
    virtual QCoro::Task<void> PushAsync(std::stop_token token) = 0;

    // --- Conflicts and merge sides (GitRepositoryConflicts.cpp) ---

    virtual QCoro::Task<std::vector<ConflictedFile>> GetConflictedFilesAsync(std::stop_token token) = 0;
    virtual QCoro::Task<MergeSides> GetMergeSidesAsync(std::stop_token token) = 0;
};

} // namespace velmor
