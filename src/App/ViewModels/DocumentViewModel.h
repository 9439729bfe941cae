#pragma once

#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "App/Controls/Model/DiffBoundValues.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Controls/Model/StagingAction.h"
#include "App/Launch/MergeTarget.h"
#include "App/Merging/MergeFinishedEventArgs.h"
#include "App/PullRequests/LocatedPullRequest.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/Services/FileComparison.h"
#include "App/Services/MoveAnalysis.h"
#include "App/Settings/AppSettings.h"
#include "App/Settings/DiffLayout.h"
#include "App/Settings/ISettingsStore.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"
#include "App/Ui/OperationSlot.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/ILocalChangesHost.h"
#include "App/ViewModels/ReviewSection.h"
#include "App/ViewModels/UpdateItemViewModel.h"
#include "Core/ChangeSource.h"
#include "Diffing/FileDiff.h"
#include "Diffing/LineSelection.h"
#include "Review/ThreadAnchor.h"
#include "Review/SinceReviewAnalysis.h"

#include <QCoroTask>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class Command;
class IGitRepository;
class IRepositoryWatcher;
class MainWindowViewModel;
class SuggestionSummaryViewModel;
class LocalChangesViewModel;
class CommitPickerViewModel;
class CommentComposerViewModel;
class PendingDraftViewModel;
class ThreadSummaryViewModel;
struct ComposerRequest;
class PullRequestViewModel;
class PullRequestPickerViewModel;
class MergeViewModel;
class StartPageViewModel;

// One tab of the main window: a clone's local changes, a commit or a range of it (and, once
// built, a pull request or a merge). It owns the repository and its watcher, the file
// list, the comparison of the selected file and the moved-code and since-review analyses,
// with one operation slot per kind of long operation. UI thread only.
class DocumentViewModel final : public ObservableObject, public ILocalChangesHost
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/ViewModels/MainWindowViewModel.h")
    Q_MOC_INCLUDE("App/ViewModels/LocalChangesViewModel.h")
    Q_MOC_INCLUDE("App/ViewModels/CommitPickerViewModel.h")
    Q_MOC_INCLUDE("App/ViewModels/PullRequestPickerViewModel.h")
    Q_MOC_INCLUDE("App/ViewModels/PullRequestViewModel.h")
    Q_PROPERTY(velmor::LocalChangesViewModel* Local READ Local NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::CommitPickerViewModel* CommitPicker READ CommitPicker NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::PullRequestPickerViewModel* PullRequestPicker READ PullRequestPicker NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::PullRequestViewModel* PullRequest READ PullRequest NOTIFY PropertyChanged)
    Q_MOC_INCLUDE("App/ViewModels/StartPageViewModel.h")
    Q_MOC_INCLUDE("App/Merging/MergeViewModel.h")
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(velmor::MainWindowViewModel* Window READ Window CONSTANT)
    Q_PROPERTY(velmor::FileListViewModel* Files READ Files CONSTANT)
    Q_PROPERTY(QString Title READ Title NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant RepositoryName READ RepositoryNameValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasRepository READ HasRepository NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ChangeSource Source READ Source WRITE SetSource NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ReviewSection Section READ Section WRITE SetSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ErrorMessage READ ErrorMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant BusyMessage READ BusyMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Comparison READ ComparisonValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::FileDiffPtr Diff READ Diff NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant DiffPath READ DiffPathValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant DiffMessage READ DiffMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::DiffInlineItemListPtr InlineItems READ InlineItems NOTIFY PropertyChanged)
    Q_PROPERTY(int OutdatedThreadCount READ OutdatedThreadCount NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::MovedBlockListPtr Moves READ Moves NOTIFY PropertyChanged)
    Q_PROPERTY(int MovesFileIndex READ MovesFileIndex NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::LineSetPtr SinceReviewLines READ SinceReviewLines NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsViewed READ IsViewed WRITE SetIsViewed NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::DiffLayout Layout READ Layout WRITE SetLayout NOTIFY PropertyChanged)
    Q_PROPERTY(int LayoutIndex READ LayoutIndex WRITE SetLayoutIndex NOTIFY PropertyChanged)
    Q_PROPERTY(QStringList LayoutOptions READ LayoutOptions CONSTANT)
    Q_PROPERTY(bool HideWhitespace READ HideWhitespace WRITE SetHideWhitespace NOTIFY PropertyChanged)
    Q_PROPERTY(bool CollapseUnchanged READ CollapseUnchanged WRITE SetCollapseUnchanged NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowMinimap READ ShowMinimap NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasConflicts READ HasConflicts NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowAiSuggestions READ ShowAiSuggestions WRITE SetShowAiSuggestions NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant SuggestionsNotice READ SuggestionsNoticeValue NOTIFY PropertyChanged)
    Q_PROPERTY(QList<velmor::UpdateItemViewModel> Updates READ Updates NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Commits READ Commits CONSTANT)
    Q_PROPERTY(bool IsShown READ IsShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMergeShown READ IsMergeShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsStartPage READ IsStartPage NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsPullRequest READ IsPullRequest NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanMarkViewed READ CanMarkViewed NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsRepositoryTab READ IsRepositoryTab NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsFilesSection READ IsFilesSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsOverviewSection READ IsOverviewSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUpdatesSection READ IsUpdatesSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsCommitsSection READ IsCommitsSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsThreadsSection READ IsThreadsSection NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUnstaged READ IsUnstaged NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsStaged READ IsStaged NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsHistory READ IsHistory NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsLocal READ IsLocal NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMergetoolPending READ IsMergetoolPending NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanClose READ CanClose NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowsImage READ ShowsImage NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanLoadAnyway READ CanLoadAnyway NOTIFY PropertyChanged)
    Q_PROPERTY(QString EncodingSummary READ EncodingSummary NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant PullRequestKey READ PullRequestKeyValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ReviewKey READ ReviewKeyValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString SourceLabel READ SourceLabel NOTIFY PropertyChanged)
    Q_PROPERTY(QString DocumentTitle READ DocumentTitle NOTIFY PropertyChanged)
    Q_PROPERTY(QString TabLabel READ TabLabel NOTIFY PropertyChanged)
    Q_PROPERTY(QString TabDetail READ TabDetail NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant TabBadge READ TabBadgeValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString TabTip READ TabTip NOTIFY PropertyChanged)
    Q_PROPERTY(QString MoveFileLabel READ MoveFileLabel NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::StartPageViewModel* StartPage READ StartPage CONSTANT)
    Q_PROPERTY(velmor::MergeViewModel* Merge READ Merge NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::DiffStagingMode StagingMode READ StagingMode NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsPartiallyStaged READ IsPartiallyStaged NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanComment READ CanComment NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* RefreshCommand READ RefreshCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenSuggestionCommand READ OpenSuggestionCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenThreadCommand READ OpenThreadCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenDraftCommand READ OpenDraftCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ResolveConflictsCommand READ ResolveConflictsCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CloseMergeCommand READ CloseMergeCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ToggleViewedCommand READ ToggleViewedCommand CONSTANT)
    Q_PROPERTY(velmor::Command* MoveFileCommand READ MoveFileCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DiscardFileCommand READ DiscardFileCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowUnstagedCommand READ ShowUnstagedCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowStagedCommand READ ShowStagedCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowSuggestionsCommand READ ShowSuggestionsCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DismissSuggestionsNoticeCommand READ DismissSuggestionsNoticeCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowSectionCommand READ ShowSectionCommand CONSTANT)
    Q_PROPERTY(velmor::Command* NextFileCommand READ NextFileCommand CONSTANT)
    Q_PROPERTY(velmor::Command* PreviousFileCommand READ PreviousFileCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ToggleLayoutCommand READ ToggleLayoutCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ToggleWhitespaceCommand READ ToggleWhitespaceCommand CONSTANT)
    Q_PROPERTY(velmor::Command* LoadAnywayCommand READ LoadAnywayCommand CONSTANT)

public:
    // Copies the display settings from the window's settings. No repository is open yet.
    DocumentViewModel(MainWindowViewModel* window, ChangeSource source, QStringList pathFilters, QObject* parent = nullptr);
    ~DocumentViewModel() override;

    MainWindowViewModel* Window() const { return m_window; }
    FileListViewModel* Files() const { return m_files; }
    const QStringList& PathFilters() const { return m_pathFilters; }
    const std::shared_ptr<IGitRepository>& Repository() const { return m_repository; }

    const QString& Title() const { return m_title; }
    const std::optional<QString>& RepositoryName() const { return m_repositoryName; }
    bool HasRepository() const { return m_hasRepository; }
    const ChangeSource& Source() const { return m_source; }
    // Empties the load-anyway set and, unless refreshing is suppressed, refreshes.
    void SetSource(const ChangeSource& source);

    LocalChangesViewModel* Local() const { return m_local; }
    CommitPickerViewModel* CommitPicker() const { return m_commitPicker; }
    PullRequestPickerViewModel* PullRequestPicker() const { return m_pullRequestPicker; }
    PullRequestViewModel* PullRequest() const { return m_pullRequest; }
    MergeViewModel* Merge() const { return m_merge; }
    StartPageViewModel* StartPage() const { return m_startPage; }

    ReviewSection Section() const { return m_section; }
    // Showing the commits of a pull request loads them once.
    void SetSection(ReviewSection section);
    bool IsActive() const { return m_isActive; }
    // Becoming active reloads the private notes, which agents may have stored meanwhile.
    void SetIsActive(bool active);
    const std::optional<QString>& ErrorMessage() const { return m_errorMessage; }
    void SetErrorMessage(const std::optional<QString>& message) { SetField(m_errorMessage, message, "ErrorMessage"); }
    const std::optional<QString>& BusyMessage() const { return m_busyMessage; }

    const std::optional<FileComparison>& Comparison() const { return m_comparison; }
    const FileDiffPtr& Diff() const { return m_diff; }
    const std::optional<QString>& DiffPath() const { return m_diffPath; }
    const std::optional<QString>& DiffMessage() const { return m_diffMessage; }
    const DiffInlineItemListPtr& InlineItems() const { return m_inlineItems; }
    int OutdatedThreadCount() const { return m_outdatedThreadCount; }
    const MovedBlockListPtr& Moves() const { return m_moves; }
    int MovesFileIndex() const { return m_movesFileIndex; }
    const LineSetPtr& SinceReviewLines() const { return m_sinceReviewLines; }
    bool IsViewed() const { return m_isViewed; }
    // The user marks the shown file of a pull request viewed or not.
    void SetIsViewed(bool viewed);

    DiffLayout Layout() const { return m_layout; }
    void SetLayout(DiffLayout layout);
    int LayoutIndex() const { return m_layout == DiffLayout::Unified ? 1 : 0; }
    void SetLayoutIndex(int index) { SetLayout(index == 1 ? DiffLayout::Unified : DiffLayout::SideBySide); }
    const QStringList& LayoutOptions() const { return m_layoutOptions; }
    bool HideWhitespace() const { return m_hideWhitespace; }
    // Also reloads the comparison and restarts the moved-code analysis.
    void SetHideWhitespace(bool hide);
    bool CollapseUnchanged() const { return m_collapseUnchanged; }
    void SetCollapseUnchanged(bool collapse);
    bool ShowMinimap() const { return m_showMinimap; }
    bool HasConflicts() const { return m_hasConflicts; }
    bool ShowAiSuggestions() const { return m_showAiSuggestions; }
    void SetShowAiSuggestions(bool show);
    const std::optional<QString>& SuggestionsNotice() const { return m_suggestionsNotice; }
    const QList<UpdateItemViewModel>& Updates() const { return m_updates; }
    ObjectListModel* Commits() const { return m_commits; }

    bool IsShown() const { return m_hasRepository || m_merge || m_startPage; }
    bool IsMergeShown() const { return m_merge != nullptr; }
    bool IsStartPage() const { return m_startPage != nullptr; }
    bool IsPullRequest() const { return m_pullRequest != nullptr; }
    bool CanMarkViewed() const { return m_pullRequest != nullptr; }
    bool IsRepositoryTab() const { return !m_pullRequest && !m_startPage; }
    bool IsFilesSection() const { return !m_pullRequest || m_section == ReviewSection::Files; }
    bool IsOverviewSection() const { return IsPullRequestSection(ReviewSection::Overview); }
    bool IsUpdatesSection() const { return IsPullRequestSection(ReviewSection::Updates); }
    bool IsCommitsSection() const { return IsPullRequestSection(ReviewSection::Commits); }
    bool IsThreadsSection() const { return IsPullRequestSection(ReviewSection::Threads); }
    bool IsUnstaged() const { return m_source.Kind == ChangeSourceKind::Unstaged; }
    bool IsStaged() const { return m_source.Kind == ChangeSourceKind::Staged; }
    bool IsHistory() const;
    bool IsLocal() const;
    bool IsMergetoolPending() const;
    bool CanClose() const;
    bool ShowsImage() const;
    bool CanLoadAnyway() const;
    QString EncodingSummary() const;
    // Histogram with the indent heuristic; white space ignored while HideWhitespace is on.
    DiffOptionsPtr DiffOptions() const;
    std::optional<QString> PullRequestKey() const;
    std::optional<QString> ReviewKey() const;

    QString SourceLabel() const;
    QString DocumentTitle() const;
    QString TabLabel() const;
    QString TabDetail() const;
    std::optional<QString> TabBadge() const;
    QString TabTip() const;
    QString MoveFileLabel() const;
    // A 40-digit hexadecimal id becomes its first 8 digits; anything else stays.
    static QString AbbreviateRevision(const QString& revision);

    // Opens the working tree that contains `path`. A folder git cannot open (not a clone,
    // git missing or refusing it) sets ErrorMessage and gives false. Does not refresh.
    QCoro::Task<bool> OpenRepositoryAsync(QString path, std::stop_token token = {});
    // Lists the changes again and reloads the comparison; a newer call cancels this one.
    QCoro::Task<> RefreshAsync(std::stop_token token = {});
    // Compares one file (none: shows nothing) and shows it; a newer call wins.
    QCoro::Task<> LoadComparisonAsync(FileItemViewModel* item);
    // Publishes a comparison (or none) to the bound members.
    void ShowComparison(std::optional<FileComparison> comparison);
    // Compares the selected file again without the large-file limits, for as long as the
    // source stays the same.
    Q_INVOKABLE void LoadAnyway();

    // Shows one file of the local changes: switches to its list's source first when
    // needed (the file is selected after that refresh), otherwise selects it.
    Q_INVOKABLE void ShowLocalFile(velmor::ChangeSourceKind kind, const QString& path) override;
    // --- Pull requests ---

    // Finds the pull request a target names among the clone's remotes; a failure sets
    // ErrorMessage and gives none.
    QCoro::Task<std::optional<LocatedPullRequest>> LocateAsync(PullRequestTarget target, std::stop_token token = {});
    // Locates the target's pull request and opens it.
    QCoro::Task<> OpenPullRequestAsync(PullRequestTarget target, std::stop_token token = {});
    // Opens a pull request of the clone in this tab: settles the drafts of another one
    // first, fetches what the clone lacks, and shows the newest iteration. A failure sets
    // ErrorMessage and keeps what was open; leaving meanwhile ends the opening silently.
    QCoro::Task<> OpenPullRequestAsync(LocatedPullRequest located, std::stop_token token = {});
    // Remembers the account and the clone, and the pull request's texts in its review state.
    void RememberPullRequest(const LocatedPullRequest& located, const velmor::PullRequest& pullRequest,
                             const std::shared_ptr<IGitRepository>& repository);
    // Lists and shows the compared iterations of the open pull request.
    QCoro::Task<> ApplyPullRequestComparisonAsync(std::stop_token token = {});
    // One row per iteration of the open pull request, newest first.
    void UpdateUpdates();
    // The commits of the compared range, for the Commits section.
    QCoro::Task<> LoadCommitsAsync();
    // Finds what changed since the user's last vote in the compared iteration.
    void StartSinceReview(PullRequestViewModel* pullRequest);
    // The user voted on `iteration`: it becomes the reviewed one.
    void MarkReviewed(int iteration);
    // Settles unpublished comments, then leaves the pull request for a local or history
    // source; nothing changes when the user cancels.
    QCoro::Task<> LeavePullRequestForAsync(ChangeSource source);
    // Forgets the pull request without asking.
    void ExitPullRequest();
    // Flips the shown file's viewed mark.
    void ToggleViewed();

    // What the local-changes panel reads of its document.
    ChangeSource LocalSource() const override { return m_source; }
    QString LocalFilter() const override { return m_files->Filter(); }
    std::optional<QString> LocalSelectedPath() const override;
    void ShowLocalSource(ChangeSource source) override { SetSource(source); }
    QCoro::Task<> RefreshLocalAsync(std::stop_token token) override { return RefreshAsync(std::move(token)); }

    void StartMoveAnalysis();
    void StopMoveAnalysis();
    void ApplyMoves();
    // Starts the analysis of what changed between the reviewed and the compared commit.
    void StartSinceReviewAnalysis(QString reviewedCommit, QString comparedCommit);
    void ApplyReviewState();
    void SyncSelectedReviewState();

    // Takes the display settings without writing them back.
    void ApplySettings(const AppSettings& settings);

    // Once: cancels every operation, stops the watcher and the repository's object reader.
    QCoro::Task<> DisposeAsync();

    // --- The start page and merges ---

    // A tab that shows the start page; `launchError` tells why the clone named on the
    // command line did not open. Owned by the window it is added to.
    static DocumentViewModel* ForStartPage(MainWindowViewModel* window, std::optional<QString> launchError);
    // The window's tabs changed: whether a start page can close may have too.
    void AnnounceCanClose() { RaisePropertyChanged("CanClose"); }
    // Shows a merge in the tab and loads it; its end (git's merge tool) raises MergeFinished.
    QCoro::Task<> StartMergeAsync(MergeTarget target, std::stop_token token = {});
    // Merges every conflicted file of the clone.
    QCoro::Task<> ResolveConflictsAsync();
    // Leaves the merge and lists the changes again.
    QCoro::Task<> CloseMergeAsync();

    // --- Review state ---

    // Whether the open pull request's pending review holds drafts.
    bool HasUnpublishedComments() const;
    // Asks what to do with comments not published yet; false when the user cancelled.
    // Without drafts there is nothing to ask.
    QCoro::Task<bool> SettleUnpublishedCommentsAsync();
    void ShowSection(ReviewSection section) { SetSection(section); }
    void ShowSuggestions();
    void DismissSuggestionsNotice();
    // Takes an agent's delivery for this tab: suggested comments on a pull-request tab,
    // private notes on a local tab; any other tab does not show it. Answers at once; the
    // merge is written through the review state.
    SuggestionDeliveryReply TakeSuggestions(const SuggestionDelivery& delivery);

    // --- Commands, navigation and staging ---

    // Stage or discard lines (unstaged changes), unstage lines (staged changes), or none.
    DiffStagingMode StagingMode() const;
    bool IsPartiallyStaged() const;
    bool CanComment() const;
    // The comparison's version of a side (1 right, 0 left) as a thread anchor; none
    // without a comparison or when the side has no version.
    std::optional<ThreadAnchor> AnchorFor(int side, int startLine, int line) const;
    // Follows a moved block to its other end: `fileIndex` names a path of the moves shown.
    // Within the shown file the diff scrolls at once; another file is selected and scrolls
    // once its comparison is shown.
    Q_INVOKABLE void NavigateToMove(int fileIndex, int side, int line);
    // The comment composer the diff asks for, or none (no pull request, no commenting, or
    // no thread, comment or draft for the request).
    std::unique_ptr<CommentComposerViewModel> ComposerFor(const ComposerRequest& request);
    // The review cards of a file's diff (not null): threads and drafts of a pull request,
    // private notes of local changes; none in other documents.
    DiffInlineItemListPtr InlineItemsFor(const FileChange& change, const FileDiffPtr& diff) const;
    // Threads of the file that cannot be placed in its diff, or its private notes whose
    // content changed since.
    int OutdatedIn(const FileChange& change, const FileDiffPtr& diff) const;
    // Open discussion threads per path.
    std::map<QString, int> CommentCounts() const;
    // Threads, drafts, suggestions or notes changed: the cards, the outdated count and the
    // file list's counts follow.
    void OnCommentsChanged();
    // Shows a thread's lines (or its file, or nothing for one on the pull request).
    void OpenThread(const ThreadSummaryViewModel& summary);
    // Shows a draft where it was written: its thread, the overview, or its lines in the
    // iterations it was made on.
    void OpenDraft(const PendingDraftViewModel& pending);
    // Shows an agent suggestion on the iterations it was made on, with AI suggestions on.
    void OpenSuggestion(const SuggestionSummaryViewModel& summary);
    // Stages, unstages or discards picked lines of the shown diff through the panel.
    // Nothing happens outside local changes or without a diff.
    QCoro::Task<> ApplyStagingAsync(StagingAction action, LineSelection lines);
    // Stages the selected file whole (unstaged changes) or unstages it (staged changes).
    QCoro::Task<> MoveFileAsync();
    // Discards the unstaged changes of the selected file.
    QCoro::Task<> DiscardFileAsync();

    Command* RefreshCommand();
    Command* OpenSuggestionCommand();
    Command* OpenThreadCommand();
    Command* OpenDraftCommand();
    Command* ResolveConflictsCommand();
    Command* CloseMergeCommand();
    Command* ToggleViewedCommand();
    Command* MoveFileCommand();
    Command* DiscardFileCommand();
    Command* ShowUnstagedCommand();
    Command* ShowStagedCommand();
    Command* ShowSuggestionsCommand();
    Command* DismissSuggestionsNoticeCommand();
    Command* ShowSectionCommand();
    Command* NextFileCommand();
    Command* PreviousFileCommand();
    Command* ToggleLayoutCommand();
    Command* ToggleWhitespaceCommand();
    Command* LoadAnywayCommand();

signals:
    // Scroll the diff to a zero-based line of a side (1 right, 0 left).
    void RevealRequested(int side, int line);
    // The merge of git's merge tool shown in this tab ended.
    void MergeFinished(velmor::MergeFinishedEventArgs args);

private:
    struct PendingReveal
    {
        QString Path;
        int Side = 1;
        int Line = 0;
    };

    // "1 changed file", "0 unpushed commits".
    static QString CountedWords(qsizetype count, const QString& word);
    bool IsPullRequestSection(ReviewSection section) const { return m_pullRequest && m_section == section; }
    // The comments of a newly opened pull request, over this document's review state.
    void CreateComments(PullRequestViewModel* pullRequest);
    // The agent suggestions of a newly opened pull request, over the same review state.
    void CreateSuggestions(PullRequestViewModel* pullRequest);
    void SetDiffMessage(const std::optional<QString>& message) { SetField(m_diffMessage, message, "DiffMessage"); }
    void OnSourceChanged();
    void OnRepositoryChanged();
    void OnFilesPropertyChanged(const QString& name);
    // The pickers and the local-changes panel of a newly opened repository.
    void CreateRepositoryParts(const std::shared_ptr<IGitRepository>& repository);
    void OnLocalPropertyChanged(const QString& name);
    void WriteSetting(SettingsChange change);
    void ShowComparisonFailure(const QString& message);
    QCoro::Task<> AnalyzeMovesAsync();
    QCoro::Task<> AnalyzeSinceReviewAsync(QString reviewedCommit, QString comparedCommit);
    bool IsUsable() const { return m_repository && !m_disposed; }

    QVariant RepositoryNameValue() const;
    QVariant ErrorMessageValue() const;
    QVariant BusyMessageValue() const;
    QVariant ComparisonValue() const;
    QVariant DiffPathValue() const;
    QVariant DiffMessageValue() const;
    QVariant SuggestionsNoticeValue() const;
    QVariant PullRequestKeyValue() const;
    QVariant ReviewKeyValue() const;
    QVariant TabBadgeValue() const;
    void OnMergeFinished(const MergeFinishedEventArgs& args);
    void SetBusyMessage(const std::optional<QString>& message) { SetField(m_busyMessage, message, "BusyMessage"); }
    void SetPullRequest(PullRequestViewModel* pullRequest);
    void OnFileViewedChanged(FileItemViewModel* item);
    QCoro::Task<> ApplyComparisonOfAsync(PullRequestViewModel* pullRequest, std::stop_token token);

    MainWindowViewModel* m_window;
    QStringList m_pathFilters;
    FileListViewModel* m_files;
    std::shared_ptr<IGitRepository> m_repository;
    std::unique_ptr<IRepositoryWatcher> m_watcher;
    QSet<QString> m_loadAnyway;
    std::vector<FileChange> m_changes;
    QSet<QString> m_binaryPaths;
    std::optional<MoveAnalysis> m_moveAnalysis;
    MovedBlockListPtr m_analysisMoves; // the analysis's moves, shared with the diff control
    std::optional<QSet<QString>> m_pullRequestPaths;
    std::optional<QString> m_pathToSelect;
    ReviewStateSlot m_reviewState;
    SinceReviewAnalysisPtr m_sinceReview = SinceReviewAnalysis::Empty();
    std::optional<PendingReveal> m_pendingReveal;
    bool m_suppressRefresh = false;
    bool m_disposed = false;
    // Writes are the user's: settings applied from outside are not written back.
    bool m_applyingSettings = false;
    // The refresh loads the comparison itself once the list is set.
    bool m_settingFiles = false;

    OperationSlot m_refresh;
    OperationSlot m_comparisonSlot;
    OperationSlot m_movesSlot;
    OperationSlot m_pullRequestOpening;
    // Finding the pull request a target names, before its opening starts; leaving stops it too.
    OperationSlot m_pullRequestLocating;
    OperationSlot m_sinceReviewSlot;

    QString m_title;
    std::optional<QString> m_repositoryName;
    bool m_hasRepository = false;
    ChangeSource m_source;
    LocalChangesViewModel* m_local = nullptr;
    CommitPickerViewModel* m_commitPicker = nullptr;
    PullRequestPickerViewModel* m_pullRequestPicker = nullptr;
    PullRequestViewModel* m_pullRequest = nullptr;
    MergeViewModel* m_merge = nullptr;
    StartPageViewModel* m_startPage = nullptr;
    ReviewSection m_section = ReviewSection::Files;
    bool m_isActive = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_busyMessage;
    // The busy flag of the opening that owns BusyMessage; its progress reports stop with it,
    // and only it clears the text.
    std::shared_ptr<bool> m_openingBusy;
    std::optional<FileComparison> m_comparison;
    FileDiffPtr m_diff;
    std::optional<QString> m_diffPath;
    std::optional<QString> m_diffMessage;
    DiffInlineItemListPtr m_inlineItems;
    int m_outdatedThreadCount = 0;
    MovedBlockListPtr m_moves;
    int m_movesFileIndex = 0;
    LineSetPtr m_sinceReviewLines;
    bool m_isViewed = false;
    DiffLayout m_layout = DiffLayout::SideBySide;
    QStringList m_layoutOptions;
    bool m_hideWhitespace = false;
    bool m_collapseUnchanged = false;
    bool m_showMinimap = true;
    bool m_hasConflicts = false;
    bool m_showAiSuggestions = true;
    std::optional<QString> m_suggestionsNotice;
    QList<UpdateItemViewModel> m_updates;
    ObjectListModel* m_commits;

    bool m_mergetoolFinished = false;

    struct Commands
    {
        Command* Refresh = nullptr;
        Command* OpenSuggestion = nullptr;
        Command* OpenThread = nullptr;
        Command* OpenDraft = nullptr;
        Command* ResolveConflicts = nullptr;
        Command* CloseMerge = nullptr;
        Command* ToggleViewed = nullptr;
        Command* MoveFile = nullptr;
        Command* DiscardFile = nullptr;
        Command* ShowUnstaged = nullptr;
        Command* ShowStaged = nullptr;
        Command* ShowSuggestions = nullptr;
        Command* DismissSuggestionsNotice = nullptr;
        Command* ShowSection = nullptr;
        Command* NextFile = nullptr;
        Command* PreviousFile = nullptr;
        Command* ToggleLayout = nullptr;
        Command* ToggleWhitespace = nullptr;
        Command* LoadAnyway = nullptr;
    } m_commands;
};

} // namespace velmor
