#pragma once

#include "Git/GitProcess.h"
#include "Git/IGitRepository.h"

#include <memory>

namespace velmor {

class CatFileBatch;

// The only implementation of IGitRepository. The declaration lists every operation;
// the definitions are split by group into GitRepository*.cpp files (frame, history,
// and the groups added later), so that each group can change on its own.
class GitRepository final : public IGitRepository
{
public:
    // Opens the clone that contains `path` (relative to the current directory). Fails
    // with NotARepositoryException when the folder does not exist or is not inside a
    // git working tree.
    static QCoro::Task<std::shared_ptr<GitRepository>> OpenAsync(QString path, std::stop_token token);

    ~GitRepository() override;

    // The raw diff options of the change listing: "--raw", "-z", "-M", "--no-abbrev",
    // "--no-ext-diff", "--no-textconv".
    static const QStringList& RawDiffOptions();
    // GIT_LITERAL_PATHSPECS=1, for runs that pass paths that must not be read as patterns.
    static const GitEnvironment& LiteralPathspecEnvironment();
    // Fails with a GitException naming the file when the path cannot be handed to git as
    // an argument: its bytes are not UTF-8, and arguments reach git through Qt's
    // conversion, which would give git another name. Paths on standard input and on disk
    // carry such names losslessly (FileNameCodec).
    static void RequireArgumentPath(const QString& path);
    // A count as git prints it ("--numstat"): digits only, no sign, no blanks; none for
    // anything else, such as "-" for a binary file.
    static std::optional<int> ParseCount(const std::optional<QString>& text);
    // Whether `id` is a full object id as git prints it: 40 (SHA-1) or 64 (SHA-256)
    // hexadecimal digits and nothing else.
    static bool IsFullObjectId(const QString& id);

    // --- Frame (GitRepository.cpp) ---
    const QString& WorkingTree() const override { return m_workingTree; }
    const QString& GitDirectory() const override { return m_gitDirectory; }
    QCoro::Task<void> DisposeAsync() override;
    QCoro::Task<std::optional<QString>> ResolveCommitAsync(QString revision, std::stop_token token) override;
    QCoro::Task<QString> RequireCommitAsync(QString revision, std::stop_token token) override;
    QString ResolveWorktreePath(const QString& path) const override;
    FileKind GetWorktreeKind(const QString& path) const override;

    // --- History, branches and remotes (GitRepositoryHistory.cpp) ---
    QCoro::Task<std::vector<CommitInfo>> GetLogAsync(std::optional<QString> revision, int skip, int count,
                                                     std::stop_token token) override;
    QCoro::Task<BranchStatus> GetBranchStatusAsync(std::stop_token token) override;
    QCoro::Task<std::optional<QString>> GetCurrentBranchAsync(std::stop_token token) override;
    QCoro::Task<std::optional<QString>> GetDefaultBranchAsync(std::stop_token token) override;
    QCoro::Task<std::optional<QString>> GetFirstParentAsync(QString commit, std::stop_token token) override;
    QCoro::Task<std::vector<GitRemote>> GetRemotesAsync(std::stop_token token) override;
    QCoro::Task<std::optional<QString>> GetConfigValueAsync(QString key, std::stop_token token) override;
    QCoro::Task<QStringList> FindMissingCommitsAsync(QStringList commitIds, std::stop_token token) override;
    QCoro::Task<void> FetchCommitsAsync(QString remote, QStringList commitIds, std::stop_token token) override;

    // --- Change listing (GitRepositoryChanges.cpp) ---
    QCoro::Task<std::vector<FileChange>> ListChangesAsync(ChangeSource source, QStringList pathFilters, std::stop_token token) override;
    QCoro::Task<std::map<QString, LineStats>> GetLineStatsAsync(ChangeSource source, QStringList pathFilters,
                                                                std::stop_token token) override;
    QCoro::Task<QSet<QString>> GetBinaryPathsAsync(QStringList paths, std::stop_token token) override;
    QCoro::Task<void> RunWithPathsAsync(QStringList arguments, QStringList paths, std::stop_token token) override;
    QCoro::Task<QString> GetStatusSignatureAsync(std::stop_token token) override;

    // --- Reading file versions (GitRepositoryVersions.cpp) ---
    QCoro::Task<QByteArray> ReadAsync(FileVersion version, std::stop_token token) override;
    QCoro::Task<QSet<QString>> GetPlainCheckoutPathsAsync(QStringList paths, std::stop_token token) override;

    // --- Staging and index writes (GitRepositoryStaging.cpp) ---
    QCoro::Task<void> StageAsync(QStringList paths, std::stop_token token) override;
    QCoro::Task<void> UnstageAsync(QStringList paths, std::stop_token token) override;
    QCoro::Task<void> DiscardAsync(QStringList paths, std::stop_token token) override;
    QCoro::Task<void> MarkResolvedAsync(QString path, std::stop_token token) override;
    QCoro::Task<void> MarkDeletedAsync(QString path, std::stop_token token) override;
    QCoro::Task<void> WriteIndexAsync(QString path, QByteArray content, bool applyFilters, std::stop_token token) override;
    QCoro::Task<void> WriteWorktreeAsync(QString path, std::optional<QByteArray> content, std::optional<unsigned> mode,
                                         std::stop_token token) override;

    // --- Commit and push (GitRepositoryCommit.cpp) ---
    QCoro::Task<QString> CommitAsync(QString message, CommitOptions options, std::stop_token token) override;
    QCoro::Task<std::optional<QString>> GetCommitMessageAsync(QString revision, std::stop_token token) override;
    QCoro::Task<void> PushAsync(std::stop_token token) override;

    // --- Conflicts and merge sides (GitRepositoryConflicts.cpp) ---
    QCoro::Task<std::vector<ConflictedFile>> GetConflictedFilesAsync(std::stop_token token) override;
    QCoro::Task<MergeSides> GetMergeSidesAsync(std::stop_token token) override;

private:
    // The two argument lists of a source's diff: the git command with its mode options,
    // and the revisions (full commit ids); listing and line counts put their own options
    // between them.
    struct DiffCommand
    {
        QStringList Command;
        QStringList Revisions;
    };

    // The id of the tree without files, the left side of a range from no commit.
    QCoro::Task<QString> GetEmptyTreeIdAsync(std::stop_token token);
    QCoro::Task<DiffCommand> GetDiffCommandAsync(ChangeSource source, std::stop_token token);
    QCoro::Task<std::vector<FileChange>> ListUntrackedAsync(QStringList pathFilters, std::stop_token token);
    // The commit checked out in the submodule at `path`, or none.
    QCoro::Task<std::optional<QString>> ReadSubmoduleHeadAsync(QString path, std::stop_token token);
    // The `hash-object` arguments that store a working-tree text of `path` as `git add`
    // would, given the object id of the path's index entry (none for a new path).
    QCoro::Task<QStringList> CleaningArgumentsAsync(QString path, std::optional<QString> entryObjectId, std::stop_token token);

    GitRepository(QString workingTree, QString gitDirectory);

    // git in the working tree, for the operations of every group.
    QCoro::Task<GitResult> TryRunAsync(QStringList arguments, std::stop_token token,
                                       std::optional<QByteArray> standardInput = std::nullopt,
                                       GitEnvironment environment = {}) const;
    QCoro::Task<QByteArray> RunAsync(QStringList arguments, std::stop_token token) const;
    // The folder that holds FETCH_HEAD and the other shared files: the git folder, or
    // for a linked worktree the common git folder that "commondir" names.
    QString CommonGitDirectory() const;

    QString m_workingTree;
    QString m_gitDirectory;
    std::unique_ptr<CatFileBatch> m_objectReader;
};

} // namespace velmor
