#pragma once

#include "App/Controls/Model/InfoBarSeverity.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "Core/ChangeSource.h"
#include "Core/FileChange.h"
#include "Git/CommitOptions.h"
#include "Git/CommitInfo.h"
#include "Review/DiscardUndo.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class AsyncRelayCommand;
class GitRepository;
class ILocalChangesHost;
class LocalFileViewModel;
class LocalNotesViewModel;
class ObjectListModel;
class TimeProvider;

// The local-changes sidebar of a document that shows a working tree: the branch and its
// upstream, the unstaged and staged files, the unpushed commits (or the branch's commits
// against the default branch), the commit message with amend and sign-off, push, and a
// notice with undo after a discard.
//
// Every repository operation goes through RunAsync: one at a time (a request while one
// runs is dropped), expected failures become an error notice, and the document is
// refreshed afterwards so that the lists show the real state.
class LocalChangesViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/ViewModels/LocalNotesViewModel.h")
    Q_PROPERTY(velmor::LocalNotesViewModel* Notes READ Notes CONSTANT)
    Q_PROPERTY(QVariant Branch READ BranchValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant HeadCommit READ HeadCommitValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Upstream READ UpstreamValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant DefaultBranch READ DefaultBranchValue NOTIFY PropertyChanged)
    Q_PROPERTY(int Ahead READ Ahead NOTIFY PropertyChanged)
    Q_PROPERTY(int Behind READ Behind NOTIFY PropertyChanged)
    Q_PROPERTY(QString BranchName READ BranchName NOTIFY PropertyChanged)
    Q_PROPERTY(QString UpstreamText READ UpstreamText NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasAhead READ HasAhead NOTIFY PropertyChanged)
    Q_PROPERTY(QString AheadText READ AheadText NOTIFY PropertyChanged)
    Q_PROPERTY(QString BehindText READ BehindText NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasDefaultBranch READ HasDefaultBranch NOTIFY PropertyChanged)
    Q_PROPERTY(QString DefaultBranchLabel READ DefaultBranchLabel NOTIFY PropertyChanged)
    Q_PROPERTY(bool CompareWithDefault READ CompareWithDefault WRITE SetCompareWithDefault NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUnpushedShown READ IsUnpushedShown NOTIFY PropertyChanged)
    Q_PROPERTY(QString CommitsTitle READ CommitsTitle NOTIFY PropertyChanged)
    Q_PROPERTY(bool AllPushed READ AllPushed NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Commits READ Commits CONSTANT)
    Q_PROPERTY(QString UnstagedTitle READ UnstagedTitle NOTIFY PropertyChanged)
    Q_PROPERTY(QString StagedTitle READ StagedTitle NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Unstaged READ Unstaged CONSTANT)
    Q_PROPERTY(velmor::ObjectListModel* Staged READ Staged CONSTANT)
    Q_PROPERTY(bool NothingUnstaged READ NothingUnstaged NOTIFY PropertyChanged)
    Q_PROPERTY(bool NothingStaged READ NothingStaged NOTIFY PropertyChanged)
    Q_PROPERTY(int ChangedFileCount READ ChangedFileCount NOTIFY PropertyChanged)
    Q_PROPERTY(QString Message READ Message WRITE SetMessage NOTIFY PropertyChanged)
    Q_PROPERTY(QString SummaryLengthText READ SummaryLengthText NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSummaryLong READ IsSummaryLong NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSummaryTooLong READ IsSummaryTooLong NOTIFY PropertyChanged)
    Q_PROPERTY(bool Amend READ Amend WRITE SetAmend NOTIFY PropertyChanged)
    Q_PROPERTY(bool SignOff READ SignOff WRITE SetSignOff NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant SigningText READ SigningTextValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString CommitLabel READ CommitLabel NOTIFY PropertyChanged)
    Q_PROPERTY(QString PushLabel READ PushLabel NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanPush READ CanPush NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanCommit READ CanCommit NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsBusy READ IsBusy NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Notice READ NoticeValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasNotice READ HasNotice NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsNoticeError READ IsNoticeError NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::InfoBarSeverityMeta::InfoBarSeverity NoticeSeverity READ NoticeSeverity NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanUndo READ CanUndo NOTIFY PropertyChanged)
    Q_PROPERTY(QString AgentCommand READ AgentCommand NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* StageAllCommand READ StageAllCommand CONSTANT)
    Q_PROPERTY(velmor::Command* UnstageAllCommand READ UnstageAllCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CommitCommand READ CommitCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CommitAndPushCommand READ CommitAndPushCommand CONSTANT)
    Q_PROPERTY(velmor::Command* PushCommand READ PushCommand CONSTANT)
    Q_PROPERTY(velmor::Command* UndoCommand READ UndoCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DismissNoticeCommand READ DismissNoticeCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowUnpushedCommand READ ShowUnpushedCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowBranchCommitsCommand READ ShowBranchCommitsCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenCommitCommand READ OpenCommitCommand CONSTANT)

public:
    // A summary line longer than this is long; longer than SummaryLimit, too long.
    static constexpr int SummaryGoal = 50;
    static constexpr int SummaryLimit = 72;
    // At most this many commits are listed in either commit list.
    static constexpr int CommitListLimit = 100;

    using Operation = std::function<QCoro::Task<>(std::stop_token)>;

    // `host` (the document) and `time` (the window's clock) outlive the panel. The panel
    // owns `notes`, the working tree's private notes, when given.
    LocalChangesViewModel(ILocalChangesHost& host, std::shared_ptr<GitRepository> repository, QStringList pathFilters,
                          TimeProvider& time, LocalNotesViewModel* notes = nullptr, QObject* parent = nullptr);
    ~LocalChangesViewModel() override;

    // --- For the document ---
    // Lists both kinds of changes at once, rebuilds the rows, drops the open notes of
    // files no longer changed (only without path filters, which would hide changed files),
    // then refreshes the branch state (whose failures leave it as it was). Listing
    // failures reach the caller.
    QCoro::Task<> RefreshAsync(std::stop_token token = {});
    const std::vector<FileChange>& UnstagedChanges() const { return m_unstagedChanges; }
    const std::vector<FileChange>& StagedChanges() const { return m_stagedChanges; }
    // Runs one repository operation unless one runs already (see the class comment).
    QCoro::Task<> RunAsync(Operation operation);
    // Keeps the snapshot for undo and says what was discarded.
    void Discarded(DiscardUndo undo);
    // A plain notice. An undo offered by the current notice stays offered.
    Q_INVOKABLE void ShowMessage(const QString& text);
    // An error notice; it withdraws the undo.
    Q_INVOKABLE void ShowError(const QString& text);
    // Stages the unstaged change at `path` (Unstaged) or unstages the staged changes at
    // `path` (Staged).
    QCoro::Task<> MoveFileAsync(ChangeSourceKind kind, QString path);
    QCoro::Task<> DiscardFilesAsync(QStringList paths);
    QCoro::Task<> DiscardFileAsync(LocalFileViewModel* row);
    // The path is in both change lists.
    Q_INVOKABLE bool IsPartial(const QString& path) const;
    // The document's source, filter or selected file changed.
    void OnSourceChanged();
    void OnSelectedFileChanged();
    void OnFilterChanged();

    // --- Bound state ---
    LocalNotesViewModel* Notes() const { return m_notes; }
    const std::optional<QString>& Branch() const { return m_branch; }
    const std::optional<QString>& HeadCommit() const { return m_headCommit; }
    const std::optional<QString>& Upstream() const { return m_upstream; }
    const std::optional<QString>& DefaultBranch() const { return m_defaultBranch; }
    int Ahead() const { return m_ahead; }
    int Behind() const { return m_behind; }
    QString BranchName() const;
    QString UpstreamText() const;
    bool HasAhead() const { return m_ahead > 0; }
    QString AheadText() const { return QStringLiteral("\u2191") + QString::number(m_ahead); }
    QString BehindText() const { return QStringLiteral("\u2193") + QString::number(m_behind); }
    bool HasDefaultBranch() const { return m_defaultBranch.has_value(); }
    QString DefaultBranchLabel() const;
    bool CompareWithDefault() const { return m_compareWithDefault; }
    void SetCompareWithDefault(bool compare);
    bool IsUnpushedShown() const { return !m_compareWithDefault; }
    QString CommitsTitle() const;
    bool AllPushed() const;
    ObjectListModel* Commits() const { return m_commits; }
    QString UnstagedTitle() const;
    QString StagedTitle() const;
    ObjectListModel* Unstaged() const { return m_unstaged; }
    ObjectListModel* Staged() const { return m_staged; }
    bool NothingUnstaged() const;
    bool NothingStaged() const;
    int ChangedFileCount() const;
    const QString& Message() const { return m_message; }
    void SetMessage(const QString& message);
    // The message's first line without carriage returns at either end.
    QString SummaryLine() const;
    QString SummaryLengthText() const;
    bool IsSummaryLong() const;
    bool IsSummaryTooLong() const;
    bool Amend() const { return m_amend; }
    void SetAmend(bool amend);
    bool SignOff() const { return m_signOff; }
    void SetSignOff(bool signOff) { SetField(m_signOff, signOff, "SignOff"); }
    const std::optional<QString>& SigningText() const { return m_signingText; }
    QString CommitLabel() const;
    QString PushLabel() const;
    bool CanPush() const;
    bool CanCommit() const;
    bool IsBusy() const { return m_isBusy; }
    const std::optional<QString>& Notice() const { return m_notice; }
    bool HasNotice() const { return m_notice.has_value(); }
    bool IsNoticeError() const { return m_isNoticeError; }
    InfoBarSeverity NoticeSeverity() const { return m_isNoticeError ? InfoBarSeverity::Error : InfoBarSeverity::Success; }
    bool CanUndo() const { return m_canUndo; }
    QString AgentCommand() const;

    Command* StageAllCommand();
    Command* UnstageAllCommand();
    Command* CommitCommand();
    Command* CommitAndPushCommand();
    Command* PushCommand();
    Command* UndoCommand();
    Command* DismissNoticeCommand();
    Command* ShowUnpushedCommand();
    Command* ShowBranchCommitsCommand();
    // Its parameter is a LocalCommitViewModel.
    Command* OpenCommitCommand();

private:
    // State changes with their announcements.
    void SetBranch(std::optional<QString> branch);
    void SetHeadCommit(std::optional<QString> headCommit);
    void SetUpstream(std::optional<QString> upstream);
    void SetAhead(int ahead);
    void SetBehind(int behind);
    void SetDefaultBranch(std::optional<QString> defaultBranch);
    void SetIsBusy(bool busy);
    // Shows a notice; `keepUndo` leaves a held snapshot offered.
    void SetNotice(std::optional<QString> notice, bool isError, bool keepUndo);
    void DropUndo();
    void RaiseCommitCommandsChanged();

    // Rebuilds.
    void RebuildFiles();
    void RebuildCommits();
    void SyncSelection();

    // Refresh steps.
    QCoro::Task<> RefreshBranchAsync(std::stop_token token);
    QCoro::Task<> CheckSigningAsync(std::stop_token token);
    QCoro::Task<> LoadAmendMessageAsync();

    // Operations, each run through RunAsync.
    QCoro::Task<> StageAllAsync();
    QCoro::Task<> UnstageAllAsync();
    QCoro::Task<> MoveRowAsync(ChangeSourceKind kind, FileChange change);
    // Takes the message and options shown now, then commits through RunAsync.
    QCoro::Task<> CommitAsync(bool andPush);
    QCoro::Task<> CommitAndMaybePushAsync(QString message, CommitOptions options, bool andPush);
    QCoro::Task<> PushAsync();
    QCoro::Task<> UndoAsync();
    QCoro::Task<> DiscardPathsAsync(QStringList paths);

    LocalFileViewModel* MakeRow(const FileChange& change, ChangeSourceKind kind, bool isPartial);
    QVariant BranchValue() const;
    QVariant HeadCommitValue() const;
    QVariant UpstreamValue() const;
    QVariant DefaultBranchValue() const;
    QVariant SigningTextValue() const;
    QVariant NoticeValue() const;

    ILocalChangesHost& m_host;
    std::shared_ptr<GitRepository> m_repository;
    QStringList m_pathFilters;
    TimeProvider& m_time;

    std::vector<FileChange> m_unstagedChanges;
    std::vector<FileChange> m_stagedChanges;
    std::vector<CommitInfo> m_unpushedCommits;
    std::vector<CommitInfo> m_branchCommits;
    ObjectListModel* m_unstaged;
    ObjectListModel* m_staged;
    ObjectListModel* m_commits;

    QString m_message;
    bool m_amend = false;
    bool m_signOff = false;
    std::optional<QString> m_signingText;
    bool m_signingChecked = false;
    std::optional<QString> m_loadedAmendMessage;

    std::optional<QString> m_branch;
    std::optional<QString> m_headCommit;
    std::optional<QString> m_upstream;
    std::optional<QString> m_defaultBranch;
    int m_ahead = 0;
    int m_behind = 0;
    bool m_compareWithDefault = false;

    LocalNotesViewModel* m_notes = nullptr;

    bool m_isBusy = false;
    std::optional<QString> m_notice;
    bool m_isNoticeError = false;
    bool m_canUndo = false;
    std::optional<DiscardUndo> m_undo;

    AsyncRelayCommand* m_stageAll = nullptr;
    AsyncRelayCommand* m_unstageAll = nullptr;
    AsyncRelayCommand* m_commit = nullptr;
    AsyncRelayCommand* m_commitAndPush = nullptr;
    AsyncRelayCommand* m_push = nullptr;
    AsyncRelayCommand* m_undoCommand = nullptr;
    Command* m_dismissNotice = nullptr;
    Command* m_showUnpushed = nullptr;
    Command* m_showBranchCommits = nullptr;
    Command* m_openCommit = nullptr;
};

} // namespace velmor
