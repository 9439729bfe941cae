// The local-changes panel's refresh and its repository operations.
#include "App/ViewModels/LocalChangesViewModel.h"

#include "App/ViewModels/ILocalChangesHost.h"
#include "App/ViewModels/LocalFileViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "Foundation/IOException.h"
#include "Foundation/InvalidOperationException.h"
#include "Git/CommitOptions.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Review/LocalStaging.h"

#include <QSet>

namespace velmor {

namespace {

// Both sides of every change (so that a rename leaves the index under both names): old
// and new paths without duplicates, in order of first appearance.
QStringList BothPathsOf(const std::vector<FileChange>& changes)
{
    QStringList paths;
    QSet<QString> seen;
    for (const FileChange& change : changes) {
        // Either side may be missing, as for an added or deleted file, and is then skipped. A
        // rename from a.txt to b.txt yields both names, old one first; an ordinary edit has the
        // same path on both sides and yields it once.
        for (const std::optional<FileVersion>& version : {change.Old, change.New}) {
            if (version && !seen.contains(version->Path)) {
                seen.insert(version->Path);
                paths << version->Path;
            }
        }
    }
    return paths;
}

bool IsTrue(const std::optional<QString>& value)
{
    // An unset value counts as false, and case is ignored, so "True" passes.
    return value && value->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Works in a fixed order: both listings, the file rows, the notes, then the branch. If a listing
// fails, the former lists and rows stay and none of the later steps run.
QCoro::Task<> LocalChangesViewModel::RefreshAsync(std::stop_token token)
{
    // Taken before the first await, because the view model can be destroyed while this coroutine
    // is suspended. Members may be touched after an await only once the token has been checked.
    const LifetimeToken alive = Lifetime();
    // Both listings run at once; the staged one is awaited even when the unstaged one
    // failed, so that no listing outlives the refresh.
    QCoro::Task<std::vector<FileChange>> unstagedTask = m_repository->ListChangesAsync(ChangeSource::Unstaged(), m_pathFilters, token);
    QCoro::Task<std::vector<FileChange>> stagedTask = m_repository->ListChangesAsync(ChangeSource::Staged(), m_pathFilters, token);
    std::vector<FileChange> unstaged;
    std::exception_ptr failure;
    try {
        unstaged = co_await std::move(unstagedTask);
    } catch (...) {
        failure = std::current_exception();
    }
    std::vector<FileChange> staged;
    try {
        staged = co_await std::move(stagedTask);
    } catch (...) {
        // The first failure is kept, so when both listings fail the caller sees the unstaged one's
        // exception.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    if (!alive)
        co_return;
    m_unstagedChanges = std::move(unstaged);
    m_stagedChanges = std::move(staged);
    RebuildFiles();
    // With path filters the lists cover only part of the changes. They cannot tell whether a file
    // outside the filters is still changed, so the notes are left alone then.
    if (m_notes && m_pathFilters.isEmpty()) {
        // Old and new paths: a renamed file is still changed under both names.
        const QStringList paths = BothPathsOf(m_unstagedChanges) + BothPathsOf(m_stagedChanges);
        const QSet<QString> changedPaths(paths.begin(), paths.end());
        // The set is passed by address. It lives in this coroutine's frame, which stays in place
        // until the await is over.
        co_await m_notes->Retain(&changedPaths);
        if (!alive)
            co_return;
    }
    try {
        // Only Git failures are swallowed here. The file rows are already up to date by now, so
        // they remain correct even if the branch cannot be read.
        co_await RefreshBranchAsync(token);
    } catch (const GitException&) {
        // The branch state stays as it was.
    }
}

// Reads the status and both logs before it replaces the commit lists and the branch fields, so a
// failing log call leaves those as they were. The default branch and the signing text are set
// earlier and do not wait for the logs.
QCoro::Task<> LocalChangesViewModel::RefreshBranchAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const BranchStatus status = co_await m_repository->GetBranchStatusAsync(token);
    const std::optional<QString> defaultBranch = co_await m_repository->GetDefaultBranchAsync(token);
    if (!alive)
        co_return;
    SetDefaultBranch(defaultBranch);
    // The flag is set before the await, so a second refresh that overlaps this one does not start
    // the check again. Later refreshes skip it as well.
    if (!m_signingChecked) {
        m_signingChecked = true;
        co_await CheckSigningAsync(token);
        if (!alive)
            co_return;
    }
    // Unpushed commits are counted against the upstream, or against the default branch for a
    // branch not yet published. With upstream origin/topic the range is "origin/topic..HEAD", the
    // commits HEAD has and the upstream lacks. With neither, the range is plain HEAD, the whole
    // history up to the limit.
    const std::optional<QString> base = status.Upstream ? status.Upstream : defaultBranch;
    std::vector<CommitInfo> unpushed;
    std::vector<CommitInfo> branchCommits;
    // Without a first commit HEAD names nothing to list, so both lists stay empty.
    if (status.HeadCommit) {
        const QString range = base ? *base + QStringLiteral("..HEAD") : QStringLiteral("HEAD");
        unpushed = co_await m_repository->GetLogAsync(range, 0, CommitListLimit, token);
        if (defaultBranch)
        {
            const QString branchRange = *defaultBranch + QStringLiteral("..HEAD");
            branchCommits = co_await m_repository->GetLogAsync(branchRange, 0, CommitListLimit, token);
        }
        else
            branchCommits = unpushed;
        if (!alive)
            co_return;
    }
    m_unpushedCommits = std::move(unpushed);
    m_branchCommits = std::move(branchCommits);
    SetBranch(status.Branch);
    SetHeadCommit(status.HeadCommit);
    SetUpstream(status.Upstream);
    // Git has no ahead count without an upstream, so the number of listed commits stands in for
    // it. That number never exceeds CommitListLimit.
    SetAhead(status.Upstream ? status.Ahead : static_cast<int>(m_unpushedCommits.size()));
    SetBehind(status.Behind);
    // Has to come after SetUpstream(): AllPushed depends on the upstream as well, but
    // SetUpstream() does not announce it, while RebuildCommits() does.
    RebuildCommits();
}

QCoro::Task<> LocalChangesViewModel::CheckSigningAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    std::optional<QString> text;
    const QString signKey = QStringLiteral("commit.gpgsign");
    const std::optional<QString> sign = co_await m_repository->GetConfigValueAsync(signKey, token);
    // The format is read only when signing is on; otherwise the text stays unset. A missing format
    // falls through to GPG, which is Git's default.
    if (IsTrue(sign)) {
        const QString formatKey = QStringLiteral("gpg.format");
        const std::optional<QString> format = co_await m_repository->GetConfigValueAsync(formatKey, token);
        if (format == QStringLiteral("ssh"))
            text = QStringLiteral("Signed (SSH)");
        else if (format == QStringLiteral("x509"))
            text = QStringLiteral("Signed (X.509)");
        else
            text = QStringLiteral("Signed (GPG)");
    }
    if (alive)
        SetField(m_signingText, text, "SigningText");
}

QCoro::Task<> LocalChangesViewModel::LoadAmendMessageAsync()
{
    const LifetimeToken alive = Lifetime();
    std::optional<QString> message;
    try {
        const QString head = QStringLiteral("HEAD");
        const std::stop_token none;
        message = co_await m_repository->GetCommitMessageAsync(head, none);
    } catch (const GitException&) {
        co_return;
    }
    // The user may have typed something or switched amend off during the await. The loaded text is
    // then dropped, so it never overwrites a message in progress.
    if (!alive || !message || !m_amend || !m_message.trimmed().isEmpty())
        co_return;
    // Remembered so that SetAmend(false) can tell the untouched loaded message from one the user
    // has edited.
    m_loadedAmendMessage = *message;
    SetMessage(*message);
}

// The common frame of the panel's operations: it lets one run at a time, turns expected failures
// into an error notice and refreshes the panel afterwards.
QCoro::Task<> LocalChangesViewModel::RunAsync(Operation operation)
{
    // A call made during another operation is dropped, not queued. For the same reason an
    // operation must not call RunAsync() itself: the inner call would return without doing
    // anything.
    if (m_isBusy)
        co_return;
    const LifetimeToken alive = Lifetime();
    SetIsBusy(true);
    const std::stop_token none; // an operation, once started, runs to its end
    std::exception_ptr unexpected;
    std::optional<QString> error;
    try {
        co_await operation(none);
    } catch (const GitException& failure) {
        error = failure.Message();
    } catch (const InvalidOperationException& failure) {
        error = failure.Message();
    } catch (const IOException& failure) {
        error = failure.Message();
    } catch (...) {
        // Other exceptions are held back until the busy flag has been cleared, then passed on to
        // the caller.
        unexpected = std::current_exception();
    }
    if (!alive)
        co_return;
    if (error)
        ShowError(*error);
    if (!unexpected) {
        try {
            // Also runs after an expected failure, since the operation may have changed part of
            // the repository before it stopped.
            co_await m_host.RefreshLocalAsync(none);
        } catch (...) {
            unexpected = std::current_exception();
        }
        if (!alive)
            co_return;
    }
    // Cleared only after the refresh, so that no command starts from the old lists, and before the
    // rethrow, which would otherwise leave the panel busy for good.
    SetIsBusy(false);
    if (unexpected)
        std::rethrow_exception(unexpected);
}

QCoro::Task<> LocalChangesViewModel::MoveFileAsync(ChangeSourceKind kind, QString path)
{
    return RunAsync([this, kind, path](std::stop_token) -> QCoro::Task<> {
        if (kind != ChangeSourceKind::Staged)
            return m_repository->StageAsync(QStringList(path), {});
        // The caller gives only a path, so the staged change is looked up to learn its old name.
        // For a row b.txt renamed from a.txt, both paths are unstaged; b.txt alone would leave the
        // removal of a.txt in the index.
        std::vector<FileChange> changes;
        for (const FileChange& change : m_stagedChanges) {
            if (change.Path() == path)
                changes.push_back(change);
        }
        return m_repository->UnstageAsync(BothPathsOf(changes), {});
    });
}

QCoro::Task<> LocalChangesViewModel::DiscardFilesAsync(QStringList paths)
{
    return RunAsync([this, paths](std::stop_token) { return DiscardPathsAsync(paths); });
}

QCoro::Task<> LocalChangesViewModel::DiscardFileAsync(LocalFileViewModel* row)
{
    // The path is copied out of the row at once, because the refresh that ends the operation
    // replaces the rows.
    return DiscardFilesAsync({row->Path()});
}

QCoro::Task<> LocalChangesViewModel::StageAllAsync()
{
    QStringList paths;
    // Goes over the stored changes and not the rows, so files hidden by the text filter are staged
    // too.
    for (const FileChange& change : m_unstagedChanges)
        paths << change.Path();
    const std::stop_token none;
    co_await m_repository->StageAsync(paths, none);
}

QCoro::Task<> LocalChangesViewModel::UnstageAllAsync()
{
    const QStringList paths = BothPathsOf(m_stagedChanges);
    const std::stop_token none;
    co_await m_repository->UnstageAsync(paths, none);
}

// Takes the change by value, since the row it came from can be replaced while Git runs. It already
// carries both names, so there is no lookup as in MoveFileAsync().
QCoro::Task<> LocalChangesViewModel::MoveRowAsync(ChangeSourceKind kind, FileChange change)
{
    const std::vector<FileChange> changes(1, change);
    const QStringList paths = kind == ChangeSourceKind::Staged ? BothPathsOf(changes) : QStringList(change.Path());
    const std::stop_token none;
    if (kind == ChangeSourceKind::Staged)
        co_await m_repository->UnstageAsync(paths, none);
    else
        co_await m_repository->StageAsync(paths, none);
}

QCoro::Task<> LocalChangesViewModel::DiscardPathsAsync(QStringList paths)
{
    const LifetimeToken alive = Lifetime();
    const std::stop_token none;
    DiscardUndo undo = co_await LocalStaging::DiscardFilesAsync(m_repository, paths, none);
    // The undo record is kept only while the view model lives. Discarded() replaces an earlier
    // one, so only the latest discard can be undone.
    if (alive)
        Discarded(std::move(undo));
}

QCoro::Task<> LocalChangesViewModel::UndoAsync()
{
    if (!m_undo)
        co_return;
    const LifetimeToken alive = Lifetime();
    // Works on a copy, because dismissing the notice during the await resets m_undo.
    const DiscardUndo undo = *m_undo;
    const std::stop_token none;
    co_await LocalStaging::UndoAsync(m_repository, undo, none);
    // Clearing the notice drops the undo with it, so the same discard cannot be undone twice.
    if (alive)
        SetNotice(std::nullopt, false, false);
}

QCoro::Task<> LocalChangesViewModel::CommitAsync(bool andPush)
{
    // The message and options are the ones shown when the command started.
    const QString message = m_message;
    const CommitOptions options{m_amend, m_signOff};
    return RunAsync([this, message, options, andPush](std::stop_token) -> QCoro::Task<> {
        return CommitAndMaybePushAsync(message, options, andPush);
    });
}

QCoro::Task<> LocalChangesViewModel::CommitAndMaybePushAsync(QString message, CommitOptions options, bool andPush)
{
    const LifetimeToken alive = Lifetime();
    const std::stop_token none;
    const QString head = co_await m_repository->CommitAsync(message, options, none);
    if (!alive)
        co_return;
    SetMessage(QString());
    // Forgotten before SetAmend(false), which then only switches the flag off and does not look at
    // the message again.
    m_loadedAmendMessage.reset();
    SetAmend(false);
    const QString shortId = head.left(7);
    // Uses the options captured at the start, because m_amend has just been reset.
    SetNotice((options.Amend ? QStringLiteral("Amended ") : QStringLiteral("Committed ")) + shortId + QLatin1Char('.'), false, false);
    if (!andPush)
        co_return;
    // By now the commit exists and the message box is empty. If the push throws, RunAsync()
    // replaces the notice with the error and the commit stays, ready for a push on its own.
    co_await m_repository->PushAsync(none);
    if (alive)
        SetNotice(QStringLiteral("Committed ") + shortId + QStringLiteral(" and pushed."), false, false);
}

QCoro::Task<> LocalChangesViewModel::PushAsync()
{
    const LifetimeToken alive = Lifetime();
    const std::stop_token none;
    co_await m_repository->PushAsync(none);
    if (alive)
        SetNotice(QStringLiteral("Pushed."), false, false);
}

} // namespace velmor
