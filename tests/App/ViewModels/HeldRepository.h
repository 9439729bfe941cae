/*
 * Wraps a real repository so that a test decides when one listing finishes and what it returns. A
 * test arms the wrapper with HoldNextListing, starts a listing, lets newer work overtake it and
 * then emits Opened on the gate. The hold covers a single listing and has to be armed again for
 * another. Listings and disposals are counted on their way through; the remaining calls are plain
 * forwards, so reads and writes act on the real repository even while a listing waits.
 */
#pragma once

#include "Git/IGitRepository.h"

#include <QObject>

#include <memory>

namespace velmor::test {

// Opens a listing's gate: the listing that waits on it returns.
class ListingGate final : public QObject
{
    Q_OBJECT

signals:
    // Emit this after the held listing has started. The wait begins inside that listing and a
    // signal isn't stored, so an earlier emission is lost and the listing stays suspended.
    void Opened();
};

// A real repository whose next listing can be held until a gate opens, and which then
// answers with a stale list whatever the caller asked: what a slow git run that finishes
// after it was overtaken would deliver. Everything else goes to the real repository.
class HeldRepository final : public IGitRepository
{
public:
    // The inner repository must not be null, because each forward uses it without a check.
    explicit HeldRepository(std::shared_ptr<IGitRepository> inner) : m_inner(std::move(inner)) {}

    // The next listing waits for `gate` and then returns `stale`.
    void HoldNextListing(ListingGate* gate, std::vector<FileChange> stale);
    // Counts listings when they start, the held one included. A test can therefore wait for the
    // count to rise before it opens the gate.
    int ListingCount() const { return m_listings; }
    // Counts calls and not finished disposals: the number rises before the inner repository is
    // asked to dispose.
    int DisposeCount() const { return m_disposals; }

    // When held, the source, the filters and the stop token are all ignored, so a cancelled caller
    // still receives the stale list and must discard it by itself.
    QCoro::Task<std::vector<FileChange>> ListChangesAsync(ChangeSource source, QStringList pathFilters, std::stop_token token) override;
    // Passes each call on, so disposing the wrapper twice disposes the inner repository twice.
    QCoro::Task<void> DisposeAsync() override;

    // The reference points into the inner repository, which stays alive at least as long as this
    // wrapper shares it.
    const QString& WorkingTree() const override
    {
        return m_inner->WorkingTree();
    }
    const QString& GitDirectory() const override
    {
        return m_inner->GitDirectory();
    }
    // Like the other forwards below, this returns the inner task itself and is no coroutine. The
    // parameters arrive by value and are moved on, so they are not copied a second time.
    QCoro::Task<std::optional<QString>> ResolveCommitAsync(QString revision, std::stop_token token) override
    {
        return m_inner->ResolveCommitAsync(std::move(revision), std::move(token));
    }
    QCoro::Task<QString> RequireCommitAsync(QString revision, std::stop_token token) override
    {
        return m_inner->RequireCommitAsync(std::move(revision), std::move(token));
    }
    QString ResolveWorktreePath(const QString& path) const override
    {
        return m_inner->ResolveWorktreePath(path);
    }
    FileKind GetWorktreeKind(const QString& path) const override
    {
        return m_inner->GetWorktreeKind(path);
    }
    QCoro::Task<std::vector<CommitInfo>> GetLogAsync(std::optional<QString> revision, int skip, int count, std::stop_token token) override
    {
        return m_inner->GetLogAsync(std::move(revision), skip, count, std::move(token));
    }
    QCoro::Task<BranchStatus> GetBranchStatusAsync(std::stop_token token) override
    {
        return m_inner->GetBranchStatusAsync(std::move(token));
    }
    QCoro::Task<std::optional<QString>> GetCurrentBranchAsync(std::stop_token token) override
    {
        return m_inner->GetCurrentBranchAsync(std::move(token));
    }
    QCoro::Task<std::optional<QString>> GetDefaultBranchAsync(std::stop_token token) override
    {
        return m_inner->GetDefaultBranchAsync(std::move(token));
    }
    QCoro::Task<std::optional<QString>> GetFirstParentAsync(QString commit, std::stop_token token) override
    {
        return m_inner->GetFirstParentAsync(std::move(commit), std::move(token));
    }
    QCoro::Task<std::vector<GitRemote>> GetRemotesAsync(std::stop_token token) override
    {
        return m_inner->GetRemotesAsync(std::move(token));
    }
    QCoro::Task<std::optional<QString>> GetConfigValueAsync(QString key, std::stop_token token) override
    {
        return m_inner->GetConfigValueAsync(std::move(key), std::move(token));
    }
    QCoro::Task<QStringList> FindMissingCommitsAsync(QStringList commitIds, std::stop_token token) override
    {
        return m_inner->FindMissingCommitsAsync(std::move(commitIds), std::move(token));
    }
    QCoro::Task<void> FetchCommitsAsync(QString remote, QStringList commitIds, std::stop_token token) override
    {
        return m_inner->FetchCommitsAsync(std::move(remote), std::move(commitIds), std::move(token));
    }
    // Line stats are not held with the listing. They describe the real repository and can arrive
    // while the listing still waits, or name files that the stale list lacks.
    QCoro::Task<std::map<QString, LineStats>> GetLineStatsAsync(ChangeSource source, QStringList pathFilters, std::stop_token token) override
    {
        return m_inner->GetLineStatsAsync(std::move(source), std::move(pathFilters), std::move(token));
    }
    QCoro::Task<QSet<QString>> GetBinaryPathsAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->GetBinaryPathsAsync(std::move(paths), std::move(token));
    }
    QCoro::Task<void> RunWithPathsAsync(QStringList arguments, QStringList paths, std::stop_token token) override
    {
        return m_inner->RunWithPathsAsync(std::move(arguments), std::move(paths), std::move(token));
    }
    // The signature is the real one even during a hold, so it can describe a newer state than the
    // list that is delivered later.
    QCoro::Task<QString> GetStatusSignatureAsync(std::stop_token token) override
    {
        return m_inner->GetStatusSignatureAsync(std::move(token));
    }
    QCoro::Task<QByteArray> ReadAsync(FileVersion version, std::stop_token token) override
    {
        return m_inner->ReadAsync(std::move(version), std::move(token));
    }
    QCoro::Task<QSet<QString>> GetPlainCheckoutPathsAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->GetPlainCheckoutPathsAsync(std::move(paths), std::move(token));
    }
    // Changes the real index. A held listing won't reflect it, because its answer was fixed when
    // the hold was armed.
    QCoro::Task<void> StageAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->StageAsync(std::move(paths), std::move(token));
    }
    QCoro::Task<void> UnstageAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->UnstageAsync(std::move(paths), std::move(token));
    }
    QCoro::Task<void> DiscardAsync(QStringList paths, std::stop_token token) override
    {
        return m_inner->DiscardAsync(std::move(paths), std::move(token));
    }
    QCoro::Task<void> MarkResolvedAsync(QString path, std::stop_token token) override
    {
        return m_inner->MarkResolvedAsync(std::move(path), std::move(token));
    }
    QCoro::Task<void> MarkDeletedAsync(QString path, std::stop_token token) override
    {
        return m_inner->MarkDeletedAsync(std::move(path), std::move(token));
    }
    QCoro::Task<void> WriteIndexAsync(QString path, QByteArray content, bool applyFilters, std::stop_token token) override
    {
        return m_inner->WriteIndexAsync(std::move(path), std::move(content), applyFilters, std::move(token));
    }
    // An absent content or mode is handed on as absent; what that means is left to the inner
    // repository.
    QCoro::Task<void> WriteWorktreeAsync(QString path, std::optional<QByteArray> content, std::optional<unsigned> mode, std::stop_token token) override
    {
        return m_inner->WriteWorktreeAsync(std::move(path), std::move(content), std::move(mode), std::move(token));
    }
    QCoro::Task<QString> CommitAsync(QString message, CommitOptions options, std::stop_token token) override
    {
        return m_inner->CommitAsync(std::move(message), std::move(options), std::move(token));
    }
    QCoro::Task<std::optional<QString>> GetCommitMessageAsync(QString revision, std::stop_token token) override
    {
        return m_inner->GetCommitMessageAsync(std::move(revision), std::move(token));
    }
    QCoro::Task<void> PushAsync(std::stop_token token) override
    {
        return m_inner->PushAsync(std::move(token));
    }
    QCoro::Task<std::vector<ConflictedFile>> GetConflictedFilesAsync(std::stop_token token) override
    {
        return m_inner->GetConflictedFilesAsync(std::move(token));
    }
    QCoro::Task<MergeSides> GetMergeSidesAsync(std::stop_token token) override
    {
        return m_inner->GetMergeSidesAsync(std::move(token));
    }

private:
    // Shared, so a test can keep its own pointer and act on the repository behind the wrapper's
    // back.
    std::shared_ptr<IGitRepository> m_inner;
    // Not owned, and null when no hold is armed. The gate must live until the held listing has
    // resumed. Arming again before a listing starts replaces both the gate and the stale list.
    ListingGate* m_gate = nullptr;
    // Has a meaning only while m_gate is set; the held listing moves it into its own frame, so
    // arming the next hold can't alter an answer already waiting.
    std::vector<FileChange> m_stale;
    int m_listings = 0;
    int m_disposals = 0;
};

} // namespace velmor::test
