/*
 * Puts a gate in front of ReadAsync for chosen object ids and passes the other repository calls
 * straight to a wrapped repository. A test names the ids with Hold, starts its reads, watches
 * WaitingReads until they have reached the gate, and then calls Release. A held read sleeps until
 * the Released signal, checks the flag and only then asks the wrapped repository for the bytes.
 * The gate opens once for the whole object, not for each id.
 */
#pragma once

#include "Git/IGitRepository.h"

#include <QObject>
#include <QSet>

#include <memory>

namespace velmor::test {

// A real repository whose reads of chosen objects wait until released, so that a test
// can hold one file's open while another is selected. Everything else goes straight to
// the repository it wraps.
class HeldReadRepository final : public QObject, public IGitRepository
{
    Q_OBJECT

public:
    // Shares ownership of the wrapped repository. The pointer must not be null, since the
    // forwarding methods use it without a check.
    explicit HeldReadRepository(std::shared_ptr<IGitRepository> inner) : m_inner(std::move(inner)) {}

    // Reads of these object ids wait for Release, and ignore their stop token.
    void Hold(QSet<QString> objectIds) { m_held = std::move(objectIds); }
    // Lets all waiting reads go on. Later reads of the held ids no longer wait, but they still
    // ignore their stop token, because that depends on the id and not on the gate.
    void Release()
    {
        // Set before the signal: a read woken by it tests this flag, and if it were still false
        // the read would go back to waiting with no further signal to come.
        m_released = true;
        emit Released();
    }
    // Reads stopped at the gate right now. With two held reads and an ordinary one unanswered this
    // is 2 while ReadsInFlight is 3; after Release it falls to 0 as the reads resume, though they
    // stay in flight until the wrapped repository answers.
    int WaitingReads() const { return m_waiting; }
    // Reads begun and not yet answered, held or not.
    int ReadsInFlight() const { return m_inFlight; }

    const QString& WorkingTree() const override { return m_inner->WorkingTree(); }
    const QString& GitDirectory() const override { return m_inner->GitDirectory(); }
    // Disposes the wrapped repository itself, which others may share, and does not open the gate
    // for reads that still wait.
    QCoro::Task<void> DisposeAsync() override { return m_inner->DisposeAsync(); }
    // Like the other forwarders this is no coroutine: it hands back the wrapped repository's task
    // as it is. The arguments can be moved because the called method takes them by value too, so
    // nothing in the task refers to this function's parameters.
    QCoro::Task<std::optional<QString>> ResolveCommitAsync(QString revision, std::stop_token token) override
    {
        return m_inner->ResolveCommitAsync(std::move(revision), token);
    }
    QCoro::Task<QString> RequireCommitAsync(QString revision, std::stop_token token) override
    {
        return m_inner->RequireCommitAsync(std::move(revision), token);
    }
    QString ResolveWorktreePath(const QString& path) const override { return m_inner->ResolveWorktreePath(path); }
    FileKind GetWorktreeKind(const QString& path) const override { return m_inner->GetWorktreeKind(path); }
    QCoro::Task<std::vector<CommitInfo>> GetLogAsync(std::optional<QString> revision, int skip, int count, std::stop_token token) override
    {
        return m_inner->GetLogAsync(std::move(revision), skip, count, token);
    }
    QCoro::Task<BranchStatus> GetBranchStatusAsync(std::stop_token token) override { return m_inner->GetBranchStatusAsync(token); }
    QCoro::Task<std::optional<QString>> GetCurrentBranchAsync(std::stop_token token) override { return m_inner->GetCurrentBranchAsync(token); }
    QCoro::Task<std::optional<QString>> GetDefaultBranchAsync(std::stop_token token) override { return m_inner->GetDefaultBranchAsync(token); }
    QCoro::Task<std::optional<QString>> GetFirstParentAsync(QString commit, std::stop_token token) override
    {
        return m_inner->GetFirstParentAsync(std::move(commit), token);
    }
    QCoro::Task<std::vector<GitRemote>> GetRemotesAsync(std::stop_token token) override { return m_inner->GetRemotesAsync(token); }
    QCoro::Task<std::optional<QString>> GetConfigValueAsync(QString key, std::stop_token token) override
    {
        return m_inner->GetConfigValueAsync(std::move(key), token);
    }
    QCoro::Task<QStringList> FindMissingCommitsAsync(QStringList commitIds, std::stop_token token) override
    {
        return m_inner->FindMissingCommitsAsync(std::move(commitIds), token);
    }
    QCoro::Task<void> FetchCommitsAsync(QString remote, QStringList commitIds, std::stop_token token) override
    {
        return m_inner->FetchCommitsAsync(std::move(remote), std::move(commitIds), token);
    }
    // Listing changes is not held, so a test can refresh its list of files while the content of
    // one of them is still waiting.
    QCoro::Task<std::vector<FileChange>> ListChangesAsync(ChangeSource source, QStringList pathFilters, std::stop_token token) override
    {
        return m_inner->ListChangesAsync(std::move(source), std::move(pathFilters), token);
    }
    QCoro::Task<std::map<QString, LineStats>> GetLineStatsAsync(ChangeSource source, QStringList pathFilters, std::stop_token token) override
    {
        return m_inner->GetLineStatsAsync(std::move(source), std::move(pathFilters), token);
    }
    QCoro::Task<QSet<QString>> GetBinaryPathsAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->GetBinaryPathsAsync(std::move(paths), token);
    }
    QCoro::Task<void> RunWithPathsAsync(QStringList arguments, QStringList paths, std::stop_token token) override
    {
        return m_inner->RunWithPathsAsync(std::move(arguments), std::move(paths), token);
    }
    QCoro::Task<QString> GetStatusSignatureAsync(std::stop_token token) override { return m_inner->GetStatusSignatureAsync(token); }
    // The one override with logic of its own. A version without an object id is never held,
    // whatever Hold was given. An exception from the wrapped repository reaches the caller after
    // the read has been taken off the count.
    QCoro::Task<QByteArray> ReadAsync(FileVersion version, std::stop_token token) override;
    QCoro::Task<QSet<QString>> GetPlainCheckoutPathsAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->GetPlainCheckoutPathsAsync(std::move(paths), token);
    }
    // The gate covers reads only: this and the other changing calls go to the real repository
    // without waiting, even while reads are held.
    QCoro::Task<void> StageAsync(QStringList paths, std::stop_token token) override { return m_inner->StageAsync(std::move(paths), token); }
    QCoro::Task<void> UnstageAsync(QStringList paths, std::stop_token token) override { return m_inner->UnstageAsync(std::move(paths), token); }
    QCoro::Task<void> DiscardAsync(QStringList paths, std::stop_token token) override { return m_inner->DiscardAsync(std::move(paths), token); }
    QCoro::Task<void> MarkResolvedAsync(QString path, std::stop_token token) override { return m_inner->MarkResolvedAsync(std::move(path), token); }
    QCoro::Task<void> MarkDeletedAsync(QString path, std::stop_token token) override { return m_inner->MarkDeletedAsync(std::move(path), token); }
    QCoro::Task<void> WriteIndexAsync(QString path, QByteArray content, bool applyFilters, std::stop_token token) override
    {
        return m_inner->WriteIndexAsync(std::move(path), std::move(content), applyFilters, token);
    }
    // An absent content or mode is passed on as absent; its meaning is left to the wrapped
    // repository.
    QCoro::Task<void> WriteWorktreeAsync(QString path, std::optional<QByteArray> content, std::optional<unsigned> mode,
                                         std::stop_token token) override
    {
        return m_inner->WriteWorktreeAsync(std::move(path), std::move(content), mode, token);
    }
    QCoro::Task<QString> CommitAsync(QString message, CommitOptions options, std::stop_token token) override
    {
        return m_inner->CommitAsync(std::move(message), std::move(options), token);
    }
    QCoro::Task<std::optional<QString>> GetCommitMessageAsync(QString revision, std::stop_token token) override
    {
        return m_inner->GetCommitMessageAsync(std::move(revision), token);
    }
    QCoro::Task<void> PushAsync(std::stop_token token) override { return m_inner->PushAsync(token); }
    QCoro::Task<std::vector<ConflictedFile>> GetConflictedFilesAsync(std::stop_token token) override
    {
        return m_inner->GetConflictedFilesAsync(token);
    }
    QCoro::Task<MergeSides> GetMergeSidesAsync(std::stop_token token) override { return m_inner->GetMergeSidesAsync(token); }

signals:
    // Carries no data and is emitted only by Release; a waiting read takes it as a cue to look at
    // m_released again.
    void Released();

private:
    std::shared_ptr<IGitRepository> m_inner;
    // Replaced as a whole by Hold, so a second call drops the earlier ids. A read looks here once,
    // at its start, so a later change does not free one that already waits.
    QSet<QString> m_held;
    // Nothing sets this back to false; holding reads again takes a new wrapper.
    bool m_released = false;
    // This count and the next are plain integers without a lock, so the reads, Release and the
    // getters belong on one thread.
    int m_waiting = 0;
    // Lowered on both ways out of a read, by result and by exception, so a failed read does not
    // leave the count too high.
    int m_inFlight = 0;
};

} // namespace velmor::test
