/*
 * Drives one document tab: it opens a repository, lists the changed files of the current source,
 * compares the selected file and publishes the results as observable properties. A change of
 * source or of the working tree starts a refresh, which fills the file list, loads the selected
 * comparison, starts the moved-code analysis and finally fetches line statistics. Refreshes,
 * comparisons and both analyses each have their own operation slot, and a coroutine checks its
 * lifetime token and its slot after waiting, so late results of a replaced run are dropped.
 * Display settings flow both ways: setters write them back to the window, except while
 * ApplySettings is taking values from it.
 */
#include "App/ViewModels/DocumentViewModel.h"

#include "App/Reviews/IReviewStateStore.h"
#include "App/Services/ComparisonDescriber.h"
#include "App/Services/FileComparer.h"
#include "App/Ui/IUiContext.h"
#include "App/Merging/MergeViewModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestPickerViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Git/IRepositoryFactory.h"

#include <QPointer>

#include <algorithm>

namespace velmor {

namespace {

// An empty optional becomes an invalid QVariant, so a reader can tell a missing value from an
// empty string or a zero.
template <typename T>
QVariant OptionalVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Trailing slashes go first, otherwise "/work/repo/" would give an empty name instead of "repo". A
// path without a slash comes back whole, since lastIndexOf gives -1 and the cut starts at 0. The
// path "/" gives an empty string.
QString LastSegment(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Pass the singular form of a word with a regular plural: 1 gives "1 comment", while 0 and 2 give
// "0 comments" and "2 comments".
QString DocumentViewModel::CountedWords(qsizetype count, const QString& word)
{
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

DocumentViewModel::DocumentViewModel(MainWindowViewModel* window, ChangeSource source, QStringList pathFilters, QObject* parent)
    : ObservableObject(parent)
    , m_window(window)
    , m_pathFilters(std::move(pathFilters))
    , m_files(new FileListViewModel(this))
    , m_title(QStringLiteral("Velmor"))
    , m_layoutOptions{QStringLiteral("Side by side"), QStringLiteral("Inline")}
    , m_commits(new ObjectListModel(this))
{
    SetSource(source);
    const AppSettings& settings = m_window->Settings();
    // The values go straight into the fields, not through the setters, so loading them does not
    // write them back to the settings.
    m_layout = settings.Layout;
    m_hideWhitespace = settings.HideWhitespace;
    m_collapseUnchanged = settings.CollapseUnchanged;
    m_files->SetAsTree(settings.FileListAsTree);
    m_showMinimap = settings.ShowMinimap;
    // Connected only after SetAsTree above, so the initial tree mode does not reach
    // OnFilesPropertyChanged and get saved again.
    connect(m_files, &ObservableObject::PropertyChanged, this, &DocumentViewModel::OnFilesPropertyChanged);
    connect(m_files, &FileListViewModel::ViewedChanged, this, &DocumentViewModel::OnFileViewedChanged);
}

DocumentViewModel::~DocumentViewModel() = default;

void DocumentViewModel::SetSource(const ChangeSource& source)
{
    // The listed names are computed from the source and have no field of their own. A new property
    // derived from the source must be added here, or its bindings keep the old value.
    if (SetField(m_source, source, "Source",
                 {"SourceLabel", "IsUnstaged", "IsStaged", "IsHistory", "DocumentTitle", "IsLocal", "StagingMode", "MoveFileLabel",
                  "TabDetail", "TabBadge", "TabTip", "ReviewKey"}))
        OnSourceChanged();
}

void DocumentViewModel::SetSection(ReviewSection section)
{
    // Commits load on demand, when the section changes to Commits while a pull request is open and
    // the list is empty. Once the list has entries, switching back does not fetch them again.
    if (SetField(m_section, section, "Section", {"IsFilesSection", "IsOverviewSection", "IsUpdatesSection", "IsCommitsSection", "IsThreadsSection"})
        && section == ReviewSection::Commits && m_pullRequest && m_commits->Count() == 0)
        Detach(LoadCommitsAsync());
}

void DocumentViewModel::OnSourceChanged()
{
    // Permission to load a large file holds for one source only, because the same path can have
    // quite different content in another.
    m_loadAnyway.clear();
    if (m_local)
        m_local->OnSourceChanged();
    // While m_suppressRefresh is set, the source and its dependent properties change but the file
    // list stays as it was.
    if (!m_suppressRefresh)
        Detach(RefreshAsync());
}

// --- Computed members ---

bool DocumentViewModel::IsHistory() const
{
    // A pull request also shows commits or ranges through m_source, but it does not count as
    // history.
    return !m_pullRequest && (m_source.Kind == ChangeSourceKind::Commit || m_source.Kind == ChangeSourceKind::Range);
}

bool DocumentViewModel::IsLocal() const
{
    // An unstaged or staged source is not enough: without m_local there is no panel to stage with.
    // Callers rely on this check before they dereference m_local.
    return m_local && !m_pullRequest && (IsUnstaged() || IsStaged());
}

bool DocumentViewModel::IsMergetoolPending() const
{
    return m_merge && m_merge->IsMergetool() && !m_mergetoolFinished;
}

bool DocumentViewModel::CanClose() const
{
    // An unfinished mergetool session blocks closing whatever other tabs exist, so it is tested
    // first.
    if (IsMergetoolPending())
        return false;
    // A start page can close only while another tab exists.
    return !m_startPage || m_window->Documents()->Count() > 1;
}

bool DocumentViewModel::ShowsImage() const
{
    return m_comparison && m_comparison->Kind == ComparisonKind::Image;
}

bool DocumentViewModel::CanLoadAnyway() const
{
    return m_comparison && m_comparison->Kind == ComparisonKind::TooLarge;
}

QString DocumentViewModel::EncodingSummary() const
{
    return m_comparison ? ComparisonDescriber::Describe(*m_comparison) : QString();
}

DiffOptionsPtr DocumentViewModel::DiffOptions() const
{
    // Comparisons and the move analysis both take their options from here. ApplyMoves compares the
    // two sets of options, so building them in different ways would discard the analysis.
    return velmor::DiffOptions::Make(DiffAlgorithmKind::Histogram, m_hideWhitespace ? WhitespaceMode::IgnoreAll : WhitespaceMode::Exact, true);
}

std::optional<QString> DocumentViewModel::PullRequestKey() const
{
    if (!m_pullRequest)
        return std::nullopt;
    return IReviewStateStore::Key(m_pullRequest->PullRequest().Ref);
}

std::optional<QString> DocumentViewModel::ReviewKey() const
{
    // The pull request wins over the working tree. A commit or range opened outside a pull request
    // has no key, so no review state belongs to it.
    if (std::optional<QString> key = PullRequestKey())
        return key;
    if (IsLocal() && m_repository)
        return IReviewStateStore::LocalKey(m_repository->WorkingTree());
    return std::nullopt;
}

QString DocumentViewModel::AbbreviateRevision(const QString& revision)
{
    // Only a full 40-digit hexadecimal id is cut, to its first 8 digits. Branch names, tags and
    // forms such as "HEAD~2" stay whole, since cutting them would change their meaning.
    const bool fullId = revision.size() == 40 && std::all_of(revision.begin(), revision.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
    return fullId ? revision.left(8) : revision;
}

QString DocumentViewModel::SourceLabel() const
{
    if (m_pullRequest)
        return m_pullRequest->SourceLabel();
    switch (m_source.Kind) {
    case ChangeSourceKind::Unstaged:
        return QStringLiteral("Unstaged changes");
    case ChangeSourceKind::Staged:
        return QStringLiteral("Staged changes");
    case ChangeSourceKind::Commit:
        return QStringLiteral("Commit ") + AbbreviateRevision(m_source.To.value_or(QString()));
    case ChangeSourceKind::Range:
        // Git's own notation is used: from "main" to "topic" reads "main...topic" when symmetric
        // and "main..topic" otherwise. A missing end leaves its side blank.
        return AbbreviateRevision(m_source.From.value_or(QString())) + (m_source.Symmetric ? QStringLiteral("...") : QStringLiteral(".."))
            + AbbreviateRevision(m_source.To.value_or(QString()));
    }
    return QString();
}

QString DocumentViewModel::DocumentTitle() const
{
    if (m_pullRequest)
        return m_pullRequest->NumberText() + QLatin1Char(' ') + m_pullRequest->PullRequest().Title;
    return SourceLabel();
}

QString DocumentViewModel::TabLabel() const
{
    if (m_startPage)
        return QStringLiteral("New Tab");
    if (m_pullRequest)
        return m_pullRequest->NumberText();
    // Until a repository is open there is no name, so the title stands in for it.
    return m_repositoryName.value_or(DocumentTitle());
}

QString DocumentViewModel::TabDetail() const
{
    if (m_pullRequest)
        return m_pullRequest->PullRequest().Title;
    if (IsLocal())
        return m_local->BranchName();
    // Without a repository name TabLabel already shows the title, and repeating the source here
    // would show the same text twice.
    return m_repositoryName ? SourceLabel() : QString();
}

std::optional<QString> DocumentViewModel::TabBadge() const
{
    // Only local changes carry a badge: the count of the local-changes panel.
    if (IsLocal() && m_local->ChangedFileCount() > 0)
        return QString::number(m_local->ChangedFileCount());
    return std::nullopt;
}

QString DocumentViewModel::TabTip() const
{
    if (m_startPage)
        return QStringLiteral("Start page");
    if (m_pullRequest)
        return m_pullRequest->RepositoryText() + QLatin1Char(' ') + m_pullRequest->NumberText() + QStringLiteral(" \u2014 ")
            + m_pullRequest->PullRequest().Title;
    // Reads for example "/work/repo — branch main · 3 changed files · 1 unpushed commit". The
    // branch and both counts come from the local panel, so OnLocalPropertyChanged must announce
    // this tip when they change.
    if (IsLocal() && m_repository)
        return m_repository->WorkingTree() + QStringLiteral(" \u2014 branch ") + m_local->BranchName() + QStringLiteral(" \u00B7 ")
            + CountedWords(m_local->ChangedFileCount(), QStringLiteral("changed file")) + QStringLiteral(" \u00B7 ")
            + CountedWords(m_local->Ahead(), QStringLiteral("unpushed commit"));
    if (m_repository)
        return m_repository->WorkingTree() + QStringLiteral(" \u2014 ") + SourceLabel();
    return DocumentTitle();
}

QString DocumentViewModel::MoveFileLabel() const
{
    return IsStaged() ? QStringLiteral("Unstage file") : QStringLiteral("Stage file");
}

// --- Opening and refreshing ---

QCoro::Task<bool> DocumentViewModel::OpenRepositoryAsync(QString path, std::stop_token token)
{
    // Taken before the first wait. After a wait the document may be gone, and the token is the
    // only thing that can be asked before touching a member.
    const LifetimeToken alive = Lifetime();
    std::shared_ptr<IRepositoryFactory> factory = m_window->RepositoryFactory();
    std::shared_ptr<IGitRepository> repository;
    try {
        repository = co_await factory->OpenAsync(path, token);
    } catch (const GitException& failure) {
        // Not a clone, git missing or too old, or git refusing the folder.
        if (alive)
            SetErrorMessage(failure.Message());
        co_return false;
    }
    // The document closed while the repository was opening. It is not in m_repository yet, so
    // DisposeAsync could not have released it and it has to be disposed here.
    if (!alive || m_disposed) {
        co_await repository->DisposeAsync();
        co_return false;
    }
    m_repository = repository;
    SetField(m_hasRepository, true, "HasRepository", {"IsShown"});
    SetErrorMessage(std::nullopt);
    // Must precede the title, which dereferences the name.
    SetField(m_repositoryName, std::optional<QString>(LastSegment(repository->WorkingTree())), "RepositoryName", {"TabLabel", "TabTip"});
    SetField(m_title, *m_repositoryName + QStringLiteral(" \u2014 Velmor"), "Title");
    // The panels are created before the watcher is connected, so its first signal already finds
    // m_local. This method does not call RefreshAsync itself.
    CreateRepositoryParts(repository);
    m_watcher = factory->Watch(repository);
    connect(m_watcher.get(), &IRepositoryWatcher::Changed, this, &DocumentViewModel::OnRepositoryChanged);
    co_return true;
}

void DocumentViewModel::CreateRepositoryParts(const std::shared_ptr<IGitRepository>& repository)
{
    m_commitPicker = new CommitPickerViewModel(repository, m_window->TimeProvider(), this);
    // Picking a commit or range goes through LeavePullRequestForAsync rather than SetSource, so a
    // pull request that is open is left first.
    connect(m_commitPicker, &CommitPickerViewModel::SourceChosen, this,
            [this](const ChangeSource& source) { Detach(LeavePullRequestForAsync(source)); });
    RaisePropertyChanged("CommitPicker");
    // Staging, discarding and finding the hosting service work on a clone run by git;
    // a repository of another kind has neither the panel nor the pull-request picker.
    const std::shared_ptr<GitRepository> git = std::dynamic_pointer_cast<GitRepository>(repository);
    if (!git)
        return;
    m_pullRequestPicker = new PullRequestPickerViewModel(m_window->Locator(), git, this);
    connect(m_pullRequestPicker, &PullRequestPickerViewModel::Chosen, this,
            [this](const PullRequestTarget& target) { Detach(m_window->OpenPullRequestInTabAsync(this, target)); });
    RaisePropertyChanged("PullRequestPicker");
    // The working tree's private notes, read from and written to its local review state.
    const std::shared_ptr<IReviewStateStore> store = m_window->ReviewStates();
    const QString folder = git->WorkingTree();
    // Both callbacks hold copies of the store pointer and the folder, not the document, so a late
    // load or update does not depend on this object still existing.
    auto* notes = new LocalNotesViewModel([store, folder] { return store->LoadLocal(folder); },
                                          [store, folder](ReviewStateChange change) { return store->UpdateLocal(folder, std::move(change)); });
    connect(notes, &LocalNotesViewModel::Changed, this, &DocumentViewModel::OnCommentsChanged);
    m_local = new LocalChangesViewModel(*this, git, m_pathFilters, m_window->TimeProvider(), notes, this);
    connect(m_local, &ObservableObject::PropertyChanged, this, &DocumentViewModel::OnLocalPropertyChanged);
    // m_local is assigned as a plain field, so everything that depends on it is announced by hand.
    // IsLocal can turn true at this point without any change of source.
    for (const char* name : {"Local", "IsLocal", "StagingMode", "TabDetail", "TabBadge", "TabTip", "ReviewKey"})
        RaisePropertyChanged(name);
}

void DocumentViewModel::OnLocalPropertyChanged(const QString& name)
{
    // The tab texts are computed from these three values of the panel and have no change notice of
    // their own.
    if (name == QLatin1String("BranchName") || name == QLatin1String("ChangedFileCount") || name == QLatin1String("Ahead")) {
        RaisePropertyChanged("TabDetail");
        RaisePropertyChanged("TabBadge");
        RaisePropertyChanged("TabTip");
    }
}

std::optional<QString> DocumentViewModel::LocalSelectedPath() const
{
    const FileItemViewModel* selected = m_files->SelectedFile();
    return selected ? std::optional<QString>(selected->Path()) : std::nullopt;
}

void DocumentViewModel::ShowLocalFile(ChangeSourceKind kind, const QString& path)
{
    // The wanted file is not in the current list when the kind differs. Its path is stored before
    // SetSource, whose refresh then selects it; with the same kind the list can select it at once.
    if (kind != m_source.Kind) {
        m_pathToSelect = path;
        SetSource(kind == ChangeSourceKind::Staged ? ChangeSource::Staged() : ChangeSource::Unstaged());
        return;
    }
    m_files->Select(path);
}

void DocumentViewModel::OnRepositoryChanged()
{
    // Commits and ranges do not depend on the working tree, so changes there need no refresh.
    if (!IsUnstaged() && !IsStaged())
        return;
    if (IUiContext* context = m_window->UiContext()) {
        // The posted call runs later, when the tab may already be deleted. QPointer turns null in
        // that case and the refresh is skipped.
        context->Post([self = QPointer<DocumentViewModel>(this)] {
            if (self)
                Detach(self->RefreshAsync());
        });
        return;
    }
    Detach(RefreshAsync());
}

QCoro::Task<> DocumentViewModel::RefreshAsync(std::stop_token token)
{
    if (!IsUsable())
        co_return;
    const LifetimeToken alive = Lifetime();
    const OperationRun run = m_refresh.Start(std::move(token));
    // The lifetime is tested first: once the document is gone, m_refresh is gone too and must not
    // be read.
    const auto current = [&] { return alive && m_refresh.IsCurrent(run); };
    // Source, filters and repository are copied because the members can change during the waits
    // below. The change list and the line statistics must come from the same source.
    const ChangeSource source = m_source;
    const QStringList filters = m_pathFilters;
    const std::shared_ptr<IGitRepository> repository = m_repository;
    try {
        std::vector<FileChange> changes;
        if (IsLocal()) {
            // The panel lists both kinds of changes at once; the document shows one.
            LocalChangesViewModel* local = m_local;
            const std::stop_token localToken = run.Token();
            co_await local->RefreshAsync(localToken);
            if (!current())
                co_return;
            changes = source.Kind == ChangeSourceKind::Staged ? local->StagedChanges() : local->UnstagedChanges();
        } else {
            changes = co_await repository->ListChangesAsync(source, filters, run.Token());
        }
        if (!current())
            co_return;
        // A change stays if its path or its old path belongs to the pull request. A rename from
        // a.cpp to b.cpp is kept even when the set holds only a.cpp.
        if (m_pullRequestPaths) {
            std::erase_if(changes, [this](const FileChange& change) {
                return !m_pullRequestPaths->contains(change.Path()) && !(change.Old && m_pullRequestPaths->contains(change.Old->Path));
            });
        }
        QStringList paths;
        for (const FileChange& change : changes)
            paths.append(change.Path());
        QSet<QString> binaryPaths = co_await repository->GetBinaryPathsAsync(paths, run.Token());
        if (!current())
            co_return;
        // Stored only after the last check for this step, so a replaced run cannot mix its binary
        // paths with the files of a newer one.
        m_binaryPaths = std::move(binaryPaths);

        // The old analysis indexes the previous set of files, so it is dropped before m_changes is
        // replaced.
        StopMoveAnalysis();
        m_changes = std::move(changes);
        SetErrorMessage(std::nullopt);
        m_files->SetIsLocal(IsLocal());
        // A pending reveal outranks a remembered path. The path is used up by this refresh, while
        // the reveal stays until ShowComparison has a diff to scroll in.
        const std::optional<QString> preferred = m_pendingReveal ? std::optional<QString>(m_pendingReveal->Path) : m_pathToSelect;
        // SetFiles can change the selection, which would make OnFilesPropertyChanged start a load
        // of its own. The flag holds that back, because this refresh loads the selected file
        // itself further down.
        m_settingFiles = true;
        m_files->SetFiles(m_changes, preferred);
        m_settingFiles = false;
        m_pathToSelect.reset();
        SetField(m_hasConflicts,
                 std::any_of(m_changes.begin(), m_changes.end(), [](const FileChange& c) { return c.Status == FileChangeStatus::Unmerged; }),
                 "HasConflicts");
        if (ReviewCommentsViewModel* comments = m_pullRequest ? m_pullRequest->Comments() : nullptr) {
            // Both names of a renamed file count as part of the comparison, so comments placed
            // under either name can be matched.
            QSet<QString> paths;
            for (const FileChange& change : m_changes) {
                if (change.Old)
                    paths.insert(change.Old->Path);
                if (change.New)
                    paths.insert(change.New->Path);
            }
            comments->SetComparisonPaths(std::move(paths));
            comments->ApplySummaries();
        }
        m_files->SetCommentCounts(CommentCounts());
        ApplyReviewState();

        // Loaded even when the selection stayed the same, because the content of the file may have
        // changed.
        co_await LoadComparisonAsync(m_files->SelectedFile());
        if (!current())
            co_return;
        // The analysis reads across all changed files, so it starts only once the selected file is
        // on screen.
        StartMoveAnalysis();

        // Statistics come last and only decorate the list, which is usable without them.
        std::map<QString, LineStats> stats = co_await repository->GetLineStatsAsync(source, filters, run.Token());
        if (!current())
            co_return;
        m_files->SetStats(stats);
    } catch (const OperationCanceledException&) {
    } catch (const GitException& failure) {
        // A failure of a replaced run says nothing about the current source and must not clear its
        // files.
        if (!current())
            co_return;
        // The message is set before the list is emptied, so the empty list is not taken for a
        // source without changes. Files, moves and comparison are then cleared together, leaving
        // nothing stale beside the error.
        SetErrorMessage(failure.Message());
        StopMoveAnalysis();
        m_changes.clear();
        m_settingFiles = true;
        m_files->SetFiles({});
        m_settingFiles = false;
        ShowComparison(std::nullopt);
    }
}

void DocumentViewModel::OnFilesPropertyChanged(const QString& name)
{
    if (m_local && name == QLatin1String("Filter"))
        m_local->OnFilterChanged();
    if (name == QLatin1String("SelectedFile")) {
        if (m_local)
            m_local->OnSelectedFileChanged();
        // Selections made by a refresh are skipped here; the refresh awaits that load itself.
        if (!m_settingFiles)
            Detach(LoadComparisonAsync(m_files->SelectedFile()));
    } else if (name == QLatin1String("AsTree")) {
        const bool asTree = m_files->AsTree();
        // The change edits one field of the settings it is handed and returns the rest untouched,
        // so settings made elsewhere survive.
        WriteSetting([asTree](AppSettings settings) {
            settings.FileListAsTree = asTree;
            return settings;
        });
    }
}

// --- The comparison ---

QCoro::Task<> DocumentViewModel::LoadComparisonAsync(FileItemViewModel* item)
{
    // A run starts even when there is nothing to load. That makes a comparison still under way
    // stale, so it cannot reappear after the view was cleared.
    const OperationRun run = m_comparisonSlot.Start();
    if (!item || !IsUsable()) {
        ShowComparison(std::nullopt);
        // The text appears only for a list that is really empty. After an error, or with files
        // listed but none selected, the message stays blank.
        const bool noChanges = IsUsable() && !m_errorMessage && m_files->Count() == 0;
        SetDiffMessage(noChanges ? std::optional<QString>(QStringLiteral("No changes.")) : std::nullopt);
        co_return;
    }
    const LifetimeToken alive = Lifetime();
    // The change and path are copied before the wait, since a refresh may replace the file items
    // in the meantime.
    const FileChange change = item->Change();
    const QString path = item->Path();
    const AppSettings& settings = m_window->Settings();
    // A file the user chose to load anyway has no size limits; others are held to the byte and
    // line limits from the settings.
    const ComparisonLimits limits =
        m_loadAnyway.contains(path) ? ComparisonLimits::Unlimited() : ComparisonLimits{settings.LargeFileBytes, settings.LargeFileLines};
    try {
        FileComparison comparison =
            co_await FileComparer::CompareAsync(m_repository, change, DiffOptions(), limits, m_binaryPaths.contains(path), run.Token());
        if (alive && m_comparisonSlot.IsCurrent(run))
            ShowComparison(std::move(comparison));
    } catch (const OperationCanceledException&) {
    } catch (const GitException& failure) {
        if (alive && m_comparisonSlot.IsCurrent(run))
            ShowComparisonFailure(failure.Message());
    } catch (const IOException& failure) {
        if (alive && m_comparisonSlot.IsCurrent(run))
            ShowComparisonFailure(failure.Message());
    }
}

void DocumentViewModel::ShowComparisonFailure(const QString& message)
{
    // Clearing comes first because ShowComparison sets the diff message itself and would erase the
    // failure text.
    ShowComparison(std::nullopt);
    SetDiffMessage(message);
}

void DocumentViewModel::ShowComparison(std::optional<FileComparison> comparison)
{
    // The diff is taken out, and the path published, before the comparison is moved into its field
    // below. From there on only m_comparison may be read.
    const FileDiffPtr diff = comparison ? comparison->Diff : nullptr;
    SetField(m_diffPath, comparison ? std::optional<QString>(comparison->Change.Path()) : std::nullopt, "DiffPath");
    SetField(m_diff, diff, "Diff");
    SetField(m_comparison, std::move(comparison), "Comparison",
             {"ShowsImage", "CanLoadAnyway", "EncodingSummary", "StagingMode", "IsPartiallyStaged"});
    // Needs m_comparison and m_diff already in place, as it picks the moves that fit them.
    ApplyMoves();
    DiffInlineItemListPtr items;
    if (diff)
        items = InlineItemsFor(m_comparison->Change, diff);
    // A shown diff always gets a list, empty without cards.
    if (diff && !items)
        items = std::make_shared<const DiffInlineItemList>();
    SetField(m_inlineItems, std::move(items), "InlineItems");
    SetField(m_outdatedThreadCount, diff ? OutdatedIn(m_comparison->Change, diff) : 0, "OutdatedThreadCount");

    std::optional<QString> message;
    if (m_comparison) {
        switch (m_comparison->Kind) {
        case ComparisonKind::Binary:
            message = ComparisonDescriber::BinarySummary(*m_comparison);
            break;
        case ComparisonKind::Image:
            break;
        case ComparisonKind::TooLarge:
            message = ComparisonDescriber::TooLargeSummary(*m_comparison);
            break;
        case ComparisonKind::Text:
            // A text comparison without hunks would show an empty view. With whitespace hidden the
            // file may still differ, so the wording depends on that setting.
            if (!diff || diff->Hunks().empty())
                message = m_hideWhitespace ? QStringLiteral("Only whitespace changed.") : QStringLiteral("No content changes.");
            break;
        }
    }
    SetDiffMessage(message);
    SyncSelectedReviewState();

    // A reveal waits until its own file is shown with a diff; loading another file leaves it
    // pending. It is cleared before the signal, so a handler that leads back here cannot trigger
    // it twice, and sent last, when the other properties are up to date.
    if (m_pendingReveal && m_diffPath == m_pendingReveal->Path && m_diff) {
        const PendingReveal reveal = *std::exchange(m_pendingReveal, std::nullopt);
        emit RevealRequested(reveal.Side, reveal.Line);
    }
}

void DocumentViewModel::LoadAnyway()
{
    FileItemViewModel* selected = m_files->SelectedFile();
    if (!selected)
        return;
    // The path is remembered until the source changes, so later reloads, such as after toggling
    // whitespace, skip the limits as well.
    m_loadAnyway.insert(selected->Path());
    Detach(LoadComparisonAsync(selected));
}

// --- Moved code and since-review analyses ---

void DocumentViewModel::StartMoveAnalysis()
{
    StopMoveAnalysis();
    // Moves between files need at least two of them. For a single file, ApplyMoves uses the moves
    // found by its own comparison.
    if (!IsUsable() || m_changes.size() < 2)
        return;
    Detach(AnalyzeMovesAsync());
}

QCoro::Task<> DocumentViewModel::AnalyzeMovesAsync()
{
    const LifetimeToken alive = Lifetime();
    const OperationRun run = m_movesSlot.Start();
    try {
        MoveAnalysis analysis = co_await MoveAnalysis::AnalyzeAsync(m_repository, m_changes, DiffOptions(), m_binaryPaths, run.Token());
        if (!alive || !m_movesSlot.IsCurrent(run))
            co_return;
        // The list is copied before the analysis is moved away on the next line. It is shared, so
        // showing another file later hands over the same list without copying.
        m_analysisMoves = std::make_shared<const std::vector<MovedBlock>>(analysis.Moves);
        m_moveAnalysis = std::move(analysis);
        ApplyMoves();
    } catch (const OperationCanceledException&) {
    } catch (const GitException&) {
        // The moves fall back to those within the shown file.
    } catch (const IOException&) {
    }
}

void DocumentViewModel::StopMoveAnalysis()
{
    // Stopping the slot also makes a running analysis stale. The moves on display stay until
    // ApplyMoves next runs.
    m_movesSlot.Stop();
    m_moveAnalysis.reset();
    m_analysisMoves.reset();
}

void DocumentViewModel::ApplyMoves()
{
    if (!m_comparison || !m_diff) {
        SetField(m_moves, MovedBlockListPtr(), "Moves");
        return;
    }
    // An analysis made with other options, for instance before whitespace was hidden, does not fit
    // the lines of this diff and is passed over.
    if (m_moveAnalysis && *m_moveAnalysis->Options == *m_diff->Options()) {
        const auto& paths = m_moveAnalysis->Paths;
        const auto found = std::find(paths.begin(), paths.end(), m_comparison->Change.Path());
        if (found != paths.end()) {
            // The index tells which of the analysed files is shown: with paths a, b, c and c on
            // display it is 2. It is set before the moves, so a listener to "Moves" already reads
            // the matching index.
            SetField(m_movesFileIndex, static_cast<int>(found - paths.begin()), "MovesFileIndex");
            SetField(m_moves, m_analysisMoves, "Moves");
            return;
        }
    }
    // The comparison's own moves concern this one file, so the index goes back to 0.
    SetField(m_movesFileIndex, 0, "MovesFileIndex");
    SetField(m_moves, m_comparison->Moves, "Moves");
}

void DocumentViewModel::StartSinceReviewAnalysis(QString reviewedCommit, QString comparedCommit)
{
    if (IsUsable())
        Detach(AnalyzeSinceReviewAsync(std::move(reviewedCommit), std::move(comparedCommit)));
}

QCoro::Task<> DocumentViewModel::AnalyzeSinceReviewAsync(QString reviewedCommit, QString comparedCommit)
{
    const LifetimeToken alive = Lifetime();
    const OperationRun run = m_sinceReviewSlot.Start();
    try {
        SinceReviewAnalysisPtr result =
            co_await SinceReviewAnalysis::AnalyzeAsync(m_repository, reviewedCommit, comparedCommit, DiffOptions(), run.Token());
        if (!alive || !m_sinceReviewSlot.IsCurrent(run))
            co_return;
        // Replaced only on success, so marks from the previous analysis remain visible while a new
        // one runs or when it fails.
        m_sinceReview = std::move(result);
        ApplyReviewState();
    } catch (const OperationCanceledException&) {
    } catch (const GitException&) {
        // The previous result stays.
    }
}

void DocumentViewModel::ApplyReviewState()
{
    if (!m_pullRequest) {
        // Without a pull request both marks are cleared from the files, so none linger after
        // leaving one.
        const auto none = [](const FileItemViewModel&) { return false; };
        m_files->SetReviewState(none, none);
    } else {
        const ReviewState& state = m_reviewState.State();
        m_files->SetReviewState(
            [&state](const FileItemViewModel& item) {
                // A file counts as viewed only while its current blob equals the recorded one.
                // Viewed at blob A and then changed to blob B, it turns unviewed again; a file
                // without a blob is never viewed.
                const std::optional<QString> blob = item.ReviewBlob();
                const QString* viewed = state.Viewed.Find(item.Path());
                return blob && viewed && *viewed == *blob;
            },
            [this](const FileItemViewModel& item) { return m_sinceReview->Files().contains(item.Path()); });
    }
    SyncSelectedReviewState();
}

void DocumentViewModel::SyncSelectedReviewState()
{
    FileItemViewModel* selected = m_files->SelectedFile();
    SetField(m_isViewed, selected && selected->IsViewed(), "IsViewed");
    // Stays null outside a pull request and when no line changed since the review, so an empty set
    // is not passed on.
    LineSetPtr lines;
    if (m_pullRequest && m_diffPath) {
        const LineSet& found = m_sinceReview->Lines(*m_diffPath);
        if (found && !found->empty())
            lines = found;
    }
    SetField(m_sinceReviewLines, lines, "SinceReviewLines");
}

// --- Display settings ---

void DocumentViewModel::SetLayout(DiffLayout layout)
{
    if (!SetField(m_layout, layout, "Layout", {"LayoutIndex"}))
        return;
    WriteSetting([layout](AppSettings settings) {
        settings.Layout = layout;
        return settings;
    });
}

void DocumentViewModel::SetHideWhitespace(bool hide)
{
    // An unchanged value returns here, which spares a reload and a new analysis.
    if (!SetField(m_hideWhitespace, hide, "HideWhitespace"))
        return;
    WriteSetting([hide](AppSettings settings) {
        settings.HideWhitespace = hide;
        return settings;
    });
    // Both depend on DiffOptions.
    Detach(LoadComparisonAsync(m_files->SelectedFile()));
    // This also drops the analysis made with the previous options before starting the next.
    StartMoveAnalysis();
}

void DocumentViewModel::SetCollapseUnchanged(bool collapse)
{
    if (!SetField(m_collapseUnchanged, collapse, "CollapseUnchanged"))
        return;
    WriteSetting([collapse](AppSettings settings) {
        settings.CollapseUnchanged = collapse;
        return settings;
    });
}

void DocumentViewModel::WriteSetting(SettingsChange change)
{
    // Values that come from the settings must not be written back to them. ApplySettings raises
    // the flag while it calls the same setters the user interface uses.
    if (!m_applyingSettings)
        Detach(m_window->UpdateSettings(std::move(change)));
}

void DocumentViewModel::ApplySettings(const AppSettings& settings)
{
    // The flag covers SetAsTree too, whose change signal reaches WriteSetting through
    // OnFilesPropertyChanged before the call returns. Only saving is held back: a changed
    // whitespace setting still reloads the comparison.
    m_applyingSettings = true;
    SetLayout(settings.Layout);
    SetHideWhitespace(settings.HideWhitespace);
    SetCollapseUnchanged(settings.CollapseUnchanged);
    m_files->SetAsTree(settings.FileListAsTree);
    SetField(m_showMinimap, settings.ShowMinimap, "ShowMinimap");
    m_applyingSettings = false;
}

// --- Disposal ---

QCoro::Task<> DocumentViewModel::DisposeAsync()
{
    // A second call returns at once, so the repository and watcher are disposed only once.
    if (m_disposed)
        co_return;
    // Set before anything is stopped, so an OpenRepositoryAsync that finishes during the shutdown
    // sees it and disposes of its repository.
    m_disposed = true;
    if (m_startPage)
        m_startPage->Dispose();
    m_refresh.Stop();
    m_comparisonSlot.Stop();
    m_movesSlot.Stop();
    m_pullRequestOpening.Stop();
    m_pullRequestLocating.Stop();
    m_sinceReviewSlot.Stop();
    if (m_watcher)
        m_watcher->Dispose();
    // Coroutines still under way find the document gone and touch nothing.
    EndLifetime();
    // The repository goes last, after the work using it was told to stop. The local pointer keeps
    // it alive through the wait, even if the document is deleted meanwhile.
    if (std::shared_ptr<IGitRepository> repository = m_repository)
        co_await repository->DisposeAsync();
}

// --- Bound values of optional members ---

QVariant DocumentViewModel::RepositoryNameValue() const { return OptionalVariant(m_repositoryName); }
QVariant DocumentViewModel::ErrorMessageValue() const { return OptionalVariant(m_errorMessage); }
QVariant DocumentViewModel::BusyMessageValue() const { return OptionalVariant(m_busyMessage); }
QVariant DocumentViewModel::ComparisonValue() const { return OptionalVariant(m_comparison); }
QVariant DocumentViewModel::DiffPathValue() const { return OptionalVariant(m_diffPath); }
QVariant DocumentViewModel::DiffMessageValue() const { return OptionalVariant(m_diffMessage); }
QVariant DocumentViewModel::SuggestionsNoticeValue() const { return OptionalVariant(m_suggestionsNotice); }
// Computed on each read and not stored, like the two below. Their bindings update only when the
// name is raised elsewhere, as SetSource does for "ReviewKey" and "TabBadge".
QVariant DocumentViewModel::PullRequestKeyValue() const { return OptionalVariant(PullRequestKey()); }
QVariant DocumentViewModel::ReviewKeyValue() const { return OptionalVariant(ReviewKey()); }
QVariant DocumentViewModel::TabBadgeValue() const { return OptionalVariant(TabBadge()); }

} // namespace velmor
