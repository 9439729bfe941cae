/*
 * Keeps the state behind a panel of staged and unstaged files, commits, a commit message and a
 * notice, and offers the commands that act on them. A refresh stores the changes and commits,
 * RebuildFiles() and RebuildCommits() turn them into rows, and the getters derive their texts on
 * each read. Setters announce a value along with what is derived from it, and those that affect
 * committing or pushing also have the commands checked again. Commands that change the repository
 * go through RunAsync(), one at a time. The undo of a discard is tied to the notice and goes when
 * SetNotice() is not told to keep it.
 */
#include "App/ViewModels/LocalChangesViewModel.h"

#include "App/Services/System/RelativeTime.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/ILocalChangesHost.h"
#include "App/ViewModels/LocalCommitViewModel.h"
#include "App/ViewModels/LocalFileViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitRepository.h"

#include <QSet>

#include <algorithm>

namespace velmor {

namespace {

// Unset becomes an invalid QVariant, which a binding can tell from an empty text.
QVariant OptionalText(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Takes one path per change, so a rename counts as one file here, unlike in a list meant for
// unstaging.
QSet<QString> PathsOf(const std::vector<FileChange>& changes)
{
    QSet<QString> paths;
    paths.reserve(static_cast<qsizetype>(changes.size()));
    for (const FileChange& change : changes)
        paths.insert(change.Path());
    return paths;
}

} // namespace

// The host and the time provider are held by reference and must outlive this object. The three
// list models are its children and are deleted with it.
LocalChangesViewModel::LocalChangesViewModel(ILocalChangesHost& host, std::shared_ptr<GitRepository> repository,
                                             QStringList pathFilters, TimeProvider& time, LocalNotesViewModel* notes,
                                             QObject* parent)
    : ObservableObject(parent)
    , m_host(host)
    , m_repository(std::move(repository))
    , m_pathFilters(std::move(pathFilters))
    , m_time(time)
    , m_unstaged(new ObjectListModel(this))
    , m_staged(new ObjectListModel(this))
    , m_commits(new ObjectListModel(this))
    , m_notes(notes)
{
    // Takes ownership of the notes through the Qt parent. Null is allowed and means a panel
    // without notes.
    if (m_notes)
        m_notes->setParent(this);
}

LocalChangesViewModel::~LocalChangesViewModel() = default;

// --- Texts ---

QString LocalChangesViewModel::BranchName() const
{
    // A branch without commits is not worth naming yet.
    if (!m_headCommit)
        return QStringLiteral("No commits yet");
    // With a commit but no branch, as on a detached HEAD, the first 7 characters of the commit id
    // stand in for the name.
    return m_branch ? *m_branch : m_headCommit->left(7);
}

QString LocalChangesViewModel::UpstreamText() const
{
    return m_upstream ? QStringLiteral("Tracking ") + *m_upstream : QStringLiteral("Not published yet");
}

QString LocalChangesViewModel::DefaultBranchLabel() const
{
    if (!m_defaultBranch)
        return QStringLiteral("vs main");
    // Cuts the remote's name at the first slash only: "origin/main" gives "vs main" and
    // "origin/release/2" gives "vs release/2". A name without a slash is used whole.
    const qsizetype slash = m_defaultBranch->indexOf(QLatin1Char('/'));
    return QStringLiteral("vs ") + (slash < 0 ? *m_defaultBranch : m_defaultBranch->mid(slash + 1));
}

QString LocalChangesViewModel::CommitsTitle() const
{
    const QString count = QString::number(m_commits->Count());
    if (!m_compareWithDefault)
        return QStringLiteral("UNPUSHED \u00B7 ") + count;
    return QStringLiteral("COMMITS ") + DefaultBranchLabel().toUpper() + QStringLiteral(" \u00B7 ") + count;
}

bool LocalChangesViewModel::AllPushed() const
{
    // An empty list proves this only in the unpushed view and with an upstream. An unpublished
    // branch has pushed nothing, whatever the list says.
    return !m_compareWithDefault && m_commits->Count() == 0 && m_upstream.has_value();
}

QString LocalChangesViewModel::UnstagedTitle() const
{
    return QStringLiteral("UNSTAGED \u00B7 ") + QString::number(m_unstaged->Count());
}

QString LocalChangesViewModel::StagedTitle() const
{
    return QStringLiteral("STAGED \u00B7 ") + QString::number(m_staged->Count());
}

bool LocalChangesViewModel::NothingUnstaged() const
{
    return m_unstaged->Count() == 0;
}

bool LocalChangesViewModel::NothingStaged() const
{
    return m_staged->Count() == 0;
}

int LocalChangesViewModel::ChangedFileCount() const
{
    // The union counts a file that is both staged and unstaged once: 2 unstaged and 2 staged files
    // with one in common make 3. It uses the stored changes, so the text filter does not lower it,
    // while the section titles count the filtered rows.
    return static_cast<int>((PathsOf(m_unstagedChanges) | PathsOf(m_stagedChanges)).size());
}

bool LocalChangesViewModel::IsPartial(const QString& path) const
{
    if (path.isNull())
        return false;
    const auto has = [&path](const std::vector<FileChange>& changes) {
        return std::any_of(changes.begin(), changes.end(), [&path](const FileChange& change) { return change.Path() == path; });
    };
    // A file is partial when it has changes on both sides, that is, when only some of its edits
    // are staged.
    return has(m_unstagedChanges) && has(m_stagedChanges);
}

QString LocalChangesViewModel::SummaryLine() const
{
    // Without a line break indexOf() gives -1, and left() then returns the whole message. The
    // loops below strip carriage returns from both ends, so "Fix bug\\r\\nDetails" gives "Fix
    // bug", with length 7.
    QString line = m_message.left(m_message.indexOf(QLatin1Char('\n')));
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char('\r'))
        ++start;
    qsizetype end = line.size();
    while (end > start && line.at(end - 1) == QLatin1Char('\r'))
        --end;
    return line.mid(start, end - start);
}

QString LocalChangesViewModel::SummaryLengthText() const
{
    return QString::number(SummaryLine().size()) + QStringLiteral(" / ") + QString::number(SummaryGoal);
}

bool LocalChangesViewModel::IsSummaryLong() const
{
    const qsizetype length = SummaryLine().size();
    // Long and too long never overlap: this covers lengths from SummaryGoal + 1 up to and
    // including SummaryLimit, and IsSummaryTooLong() takes over one character later.
    return length > SummaryGoal && length <= SummaryLimit;
}

bool LocalChangesViewModel::IsSummaryTooLong() const
{
    return SummaryLine().size() > SummaryLimit;
}

QString LocalChangesViewModel::CommitLabel() const
{
    // An amend names the commit it replaces, not a file count, because it may change nothing but
    // the message.
    if (m_amend && m_headCommit)
        return QStringLiteral("Amend ") + m_headCommit->left(7);
    const int count = m_staged->Count();
    return count == 1 ? QStringLiteral("Commit 1 file") : QStringLiteral("Commit %1 files").arg(count);
}

QString LocalChangesViewModel::PushLabel() const
{
    return m_upstream ? QStringLiteral("Push \u2191") + QString::number(m_ahead) : QStringLiteral("Publish");
}

bool LocalChangesViewModel::CanPush() const
{
    // Needs a branch and a commit, so a detached HEAD cannot push. Without an upstream the ahead
    // count does not matter, since publishing the branch is useful by itself.
    return !m_isBusy && m_branch && m_headCommit && (!m_upstream || m_ahead > 0);
}

bool LocalChangesViewModel::CanCommit() const
{
    // A message of nothing but white space counts as empty.
    if (m_isBusy || m_message.trimmed().isEmpty())
        return false;
    // Amending needs a commit to replace but no staged files.
    return m_amend ? m_headCommit.has_value() : m_staged->Count() > 0;
}

QString LocalChangesViewModel::AgentCommand() const
{
    return m_host.LocalSource().Kind == ChangeSourceKind::Staged ? QStringLiteral("/velmor-review --local --staged")
                                                                 : QStringLiteral("/velmor-review --local");
}

// --- Setters and their announcements ---

void LocalChangesViewModel::SetBranch(std::optional<QString> branch)
{
    // SetField() reports whether the value changed, so the commands are checked again only when
    // there is a reason. The names in braces are the properties computed from this one; a new
    // getter that reads the field has to be added there.
    if (SetField(m_branch, std::move(branch), "Branch", {"BranchName", "CanPush"}))
        RaiseCommitCommandsChanged();
}

void LocalChangesViewModel::SetHeadCommit(std::optional<QString> headCommit)
{
    if (SetField(m_headCommit, std::move(headCommit), "HeadCommit", {"BranchName", "CanPush", "CommitLabel", "CanCommit"}))
        RaiseCommitCommandsChanged();
}

void LocalChangesViewModel::SetUpstream(std::optional<QString> upstream)
{
    if (SetField(m_upstream, std::move(upstream), "Upstream", {"PushLabel", "CanPush", "UpstreamText"}))
        RaiseCommitCommandsChanged();
}

void LocalChangesViewModel::SetAhead(int ahead)
{
    if (SetField(m_ahead, ahead, "Ahead", {"AheadText", "PushLabel", "CanPush", "HasAhead"}))
        RaiseCommitCommandsChanged();
}

void LocalChangesViewModel::SetBehind(int behind)
{
    SetField(m_behind, behind, "Behind", {"BehindText"});
}

void LocalChangesViewModel::SetDefaultBranch(std::optional<QString> defaultBranch)
{
    SetField(m_defaultBranch, std::move(defaultBranch), "DefaultBranch", {"DefaultBranchLabel", "HasDefaultBranch", "CommitsTitle"});
}

void LocalChangesViewModel::SetCompareWithDefault(bool compare)
{
    // Done by hand instead of with SetField(), because the rows have to be rebuilt between the
    // change of the flag and its announcement. A listener that reads CommitsTitle or AllPushed on
    // the signal then sees the new count.
    if (m_compareWithDefault == compare)
        return;
    emit PropertyChanging(QStringLiteral("CompareWithDefault"));
    m_compareWithDefault = compare;
    RebuildCommits();
    for (const char* name : {"CompareWithDefault", "CommitsTitle", "IsUnpushedShown", "AllPushed"})
        RaisePropertyChanged(name);
}

void LocalChangesViewModel::SetMessage(const QString& message)
{
    if (SetField(m_message, message, "Message", {"SummaryLengthText", "IsSummaryLong", "IsSummaryTooLong", "CanCommit"}))
        RaiseCommitCommandsChanged();
}

void LocalChangesViewModel::SetAmend(bool amend)
{
    if (!SetField(m_amend, amend, "Amend", {"CommitLabel", "CanCommit"}))
        return;
    RaiseCommitCommandsChanged();
    if (amend) {
        // Only a blank message is filled from the last commit. The load runs on without being
        // awaited, so LoadAmendMessageAsync() checks the amend flag and the message again when it
        // finishes.
        if (m_message.trimmed().isEmpty() && m_headCommit)
            Detach(LoadAmendMessageAsync());
    } else if (m_loadedAmendMessage) {
        // The loaded message goes with the amend; an edited one is the user's and stays.
        const bool unedited = m_message == *m_loadedAmendMessage;
        // Reset only after the comparison above, which needs the loaded text.
        m_loadedAmendMessage.reset();
        if (unedited)
            SetMessage(QString());
    }
}

void LocalChangesViewModel::SetIsBusy(bool busy)
{
    // Both CanCommit() and CanPush() read the flag, so the three commit and push commands go off
    // and on with it.
    if (SetField(m_isBusy, busy, "IsBusy", {"CanCommit", "CanPush"}))
        RaiseCommitCommandsChanged();
}

void LocalChangesViewModel::SetNotice(std::optional<QString> notice, bool isError, bool keepUndo)
{
    // A new notice normally ends the chance to undo, since the text that offered it is being
    // replaced. Only ShowMessage() asks to keep it.
    if (!keepUndo)
        DropUndo();
    SetField(m_notice, std::move(notice), "Notice", {"HasNotice"});
    SetField(m_isNoticeError, isError, "IsNoticeError", {"NoticeSeverity"});
}

void LocalChangesViewModel::DropUndo()
{
    m_undo.reset();
    // The command is null until UndoCommand() has been asked for. It is told only when the flag
    // really changes.
    if (SetField(m_canUndo, false, "CanUndo") && m_undoCommand)
        m_undoCommand->RaiseCanExecuteChanged();
}

void LocalChangesViewModel::Discarded(DiscardUndo undo)
{
    const QString text = QStringLiteral("Discarded ") + undo.What + QLatin1Char('.');
    // Must run before the new undo is stored: this call drops the current undo, and in the other
    // order it would throw away the one just received.
    SetNotice(text, false, false);
    m_undo = std::move(undo);
    if (SetField(m_canUndo, true, "CanUndo") && m_undoCommand)
        m_undoCommand->RaiseCanExecuteChanged();
}

void LocalChangesViewModel::ShowMessage(const QString& text)
{
    // A notice from elsewhere (an agent's notes arriving) must not take away the only
    // way back from a discard.
    SetNotice(text, false, true);
}

void LocalChangesViewModel::ShowError(const QString& text)
{
    // An error drops a pending undo, unlike a message from ShowMessage().
    SetNotice(text, true, false);
}

void LocalChangesViewModel::RaiseCommitCommandsChanged()
{
    // A command that no one has asked for yet is still null and is skipped. The casts give the
    // list a single element type.
    for (Command* command : {static_cast<Command*>(m_commit), static_cast<Command*>(m_commitAndPush), static_cast<Command*>(m_push)}) {
        if (command)
            command->RaiseCanExecuteChanged();
    }
}

// --- Rows ---

LocalFileViewModel* LocalChangesViewModel::MakeRow(const FileChange& change, ChangeSourceKind kind, bool isPartial)
{
    LocalFileViewModel::Actions actions;
    actions.Open = [this](LocalFileViewModel* row) { m_host.ShowLocalFile(row->Kind(), row->Path()); };
    // Kind and change are copied into the operation when the action starts. It does not keep the
    // row, which the refresh at the end of RunAsync() replaces.
    actions.Move = [this](LocalFileViewModel* row) {
        return RunAsync([this, kind = row->Kind(), change = row->Change()](std::stop_token) { return MoveRowAsync(kind, change); });
    };
    actions.Discard = [this](LocalFileViewModel* row) { return DiscardFileAsync(row); };
    return new LocalFileViewModel(change, kind, isPartial, std::move(actions));
}

void LocalChangesViewModel::RebuildFiles()
{
    // The filter only decides which changes get a row. The stored lists stay complete, so clearing
    // the filter brings the rows back without asking Git.
    const QString filter = m_host.LocalFilter().trimmed();
    const auto shown = [&filter](const FileChange& change) {
        return filter.isEmpty() || change.Path().contains(filter, Qt::CaseInsensitive);
    };
    // Each list's paths are handed to the other's rows: a row is partial when its path also
    // appears on the other side. The sets are built from all changes, so a filter cannot alter the
    // answer.
    const QSet<QString> unstagedPaths = PathsOf(m_unstagedChanges);
    const QSet<QString> stagedPaths = PathsOf(m_stagedChanges);
    const auto rowsOf = [&](const std::vector<FileChange>& changes, ChangeSourceKind kind, const QSet<QString>& other) {
        std::vector<QObject*> rows;
        for (const FileChange& change : changes) {
            if (shown(change))
                rows.push_back(MakeRow(change, kind, other.contains(change.Path())));
        }
        return rows;
    };
    m_unstaged->Reset(rowsOf(m_unstagedChanges, ChangeSourceKind::Unstaged, stagedPaths));
    m_staged->Reset(rowsOf(m_stagedChanges, ChangeSourceKind::Staged, unstagedPaths));
    // The rows are new objects and carry no selection yet, so it is restored from the host once
    // both lists are filled.
    SyncSelection();
    // All of these read the rows or the change lists, so they are announced only now that both are
    // in place.
    for (const char* name : {"ChangedFileCount", "UnstagedTitle", "StagedTitle", "NothingStaged", "NothingUnstaged", "CommitLabel", "CanCommit"})
        RaisePropertyChanged(name);
    RaiseCommitCommandsChanged();
    if (m_stageAll)
        m_stageAll->RaiseCanExecuteChanged();
    if (m_unstageAll)
        m_unstageAll->RaiseCanExecuteChanged();
}

void LocalChangesViewModel::SyncSelection()
{
    const ChangeSourceKind kind = m_host.LocalSource().Kind;
    const std::optional<QString> selected = m_host.LocalSelectedPath();
    for (ObjectListModel* list : {m_unstaged, m_staged}) {
        for (QObject* object : list->Rows()) {
            auto* row = static_cast<LocalFileViewModel*>(object);
            // Kind and path both have to match. A partly staged file has a row in each list, and
            // only the one on the side the host is showing is marked. Without a selected path
            // every row is cleared.
            row->SetIsSelected(row->Kind() == kind && selected && row->Path() == *selected);
        }
    }
}

void LocalChangesViewModel::RebuildCommits()
{
    // Read once, so that all rows measure their age from the same moment.
    const TimePoint now = m_time.GetUtcNow();
    QSet<QString> unpushed;
    for (const CommitInfo& commit : m_unpushedCommits)
        unpushed.insert(commit.Id);
    std::vector<QObject*> rows;
    // The last argument is true for a commit that is not among the unpushed ones. In the unpushed
    // view it is false for every row; in the comparison view it separates the two kinds. If A and
    // B are on the branch and only B is unpushed, A gets true and B false.
    for (const CommitInfo& commit : m_compareWithDefault ? m_branchCommits : m_unpushedCommits)
        rows.push_back(new LocalCommitViewModel(commit, RelativeTime::Format(commit.AuthorDate, now), !unpushed.contains(commit.Id)));
    m_commits->Reset(std::move(rows));
    // Both properties read the row count, so they are announced after the rows are replaced.
    RaisePropertyChanged("CommitsTitle");
    RaisePropertyChanged("AllPushed");
}

void LocalChangesViewModel::OnSourceChanged()
{
    // Another source moves the highlight but leaves the rows as they are, so nothing is rebuilt.
    // The agent command depends on the source's kind and is announced with it.
    SyncSelection();
    RaisePropertyChanged("AgentCommand");
}

void LocalChangesViewModel::OnSelectedFileChanged()
{
    SyncSelection();
}

void LocalChangesViewModel::OnFilterChanged()
{
    // Works from the stored changes, so typing in the filter does not start a Git listing.
    RebuildFiles();
}

// --- Commands ---

Command* LocalChangesViewModel::StageAllCommand()
{
    return CommandOnce(m_stageAll, [this] {
        // The command's own stop token is ignored, because RunAsync() gives the operation one that
        // never stops it. Whether the command is enabled depends on all unstaged changes,
        // including filtered ones, just as StageAllAsync() stages them all.
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return RunAsync([this](std::stop_token) { return StageAllAsync(); }); },
                                     [this](const QVariant&) { return !m_unstagedChanges.empty(); });
    });
}

Command* LocalChangesViewModel::UnstageAllCommand()
{
    return CommandOnce(m_unstageAll, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return RunAsync([this](std::stop_token) { return UnstageAllAsync(); }); },
                                     [this](const QVariant&) { return !m_stagedChanges.empty(); });
    });
}

Command* LocalChangesViewModel::CommitCommand()
{
    return CommandOnce(m_commit, [this] {
        // CommitAsync() enters RunAsync() itself. Wrapping it here as the neighbours do would make
        // the inner call find the panel busy and commit nothing.
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return CommitAsync(false); },
                                     [this](const QVariant&) { return CanCommit(); });
    });
}

Command* LocalChangesViewModel::CommitAndPushCommand()
{
    return CommandOnce(m_commitAndPush, [this] {
        // Asks CanCommit() and not CanPush(): with nothing ahead CanPush() is false, yet the
        // commit made first is what gives the push something to send.
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return CommitAsync(true); },
                                     [this](const QVariant&) { return CanCommit(); });
    });
}

Command* LocalChangesViewModel::PushCommand()
{
    return CommandOnce(m_push, [this] {
        // PushAsync() only pushes and sets the notice. The busy flag, the error notice and the
        // refresh come from the RunAsync() around it.
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return RunAsync([this](std::stop_token) { return PushAsync(); }); },
                                     [this](const QVariant&) { return CanPush(); });
    });
}

Command* LocalChangesViewModel::UndoCommand()
{
    return CommandOnce(m_undoCommand, [this] {
        // UndoAsync() checks m_undo again when it runs, so a command started without an undo at
        // hand does nothing.
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return RunAsync([this](std::stop_token) { return UndoAsync(); }); },
                                     [this](const QVariant&) { return m_canUndo; });
    });
}

Command* LocalChangesViewModel::DismissNoticeCommand()
{
    // Dismissing the notice also gives up the undo that came with it.
    return CommandOnce(m_dismissNotice, [this] { return new RelayCommand([this](const QVariant&) { SetNotice(std::nullopt, false, false); }); });
}

Command* LocalChangesViewModel::ShowUnpushedCommand()
{
    // This command and the next switch one flag, so choosing the view already shown returns early
    // and rebuilds nothing.
    return CommandOnce(m_showUnpushed, [this] { return new RelayCommand([this](const QVariant&) { SetCompareWithDefault(false); }); });
}

Command* LocalChangesViewModel::ShowBranchCommitsCommand()
{
    return CommandOnce(m_showBranchCommits, [this] { return new RelayCommand([this](const QVariant&) { SetCompareWithDefault(true); }); });
}

Command* LocalChangesViewModel::OpenCommitCommand()
{
    return CommandOnce(m_openCommit, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            // The cast gives null when the parameter is missing or of another type, and the
            // command then does nothing.
            if (const auto* row = qvariant_cast<LocalCommitViewModel*>(parameter))
                m_host.ShowLocalSource(ChangeSource::Commit(row->Commit().Id));
        });
    });
}

// --- Values for the bindings ---

QVariant LocalChangesViewModel::BranchValue() const { return OptionalText(m_branch); }
QVariant LocalChangesViewModel::HeadCommitValue() const { return OptionalText(m_headCommit); }
QVariant LocalChangesViewModel::UpstreamValue() const { return OptionalText(m_upstream); }
QVariant LocalChangesViewModel::DefaultBranchValue() const { return OptionalText(m_defaultBranch); }
QVariant LocalChangesViewModel::SigningTextValue() const { return OptionalText(m_signingText); }
QVariant LocalChangesViewModel::NoticeValue() const { return OptionalText(m_notice); }

} // namespace velmor
