// A document's commands, navigation and staging rule, its sections and notices, and the
// merge shown in its tab.
#include "App/ViewModels/DocumentViewModel.h"

#include "App/Controls/Model/StagingAction.h"
#include "App/Merging/MergeViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PendingDraftViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "App/ViewModels/SuggestionSummaryViewModel.h"
#include "App/ViewModels/ThreadSummaryViewModel.h"
#include "Foundation/Detach.h"
#include "Git/GitRepository.h"
#include "Git/IGitRepository.h"
#include "Review/LocalStaging.h"

#include <QMetaEnum>

namespace velmor {

namespace {

// Adapts an action without a parameter to the signature RelayCommand calls, so whatever the view
// passes as the command parameter is dropped. The action is moved into the command, which keeps
// its own copy.
RelayCommand* Plain(std::function<void()> action)
{
    return new RelayCommand([action = std::move(action)](const QVariant&) { action(); });
}

// A ReviewSection, or its name.
std::optional<ReviewSection> SectionOf(const QVariant& parameter)
{
    // A value that already has the enum's type is taken as it is; the key check further down is
    // only for names and numbers.
    if (parameter.metaType() == QMetaType::fromType<ReviewSection>())
        return parameter.value<ReviewSection>();
    bool ok = false;
    // A string is looked up as an enumerator name, so "Threads" resolves, while the string "2"
    // fails because no enumerator has that name. A parameter of another type goes through toInt,
    // which clears ok when it cannot convert.
    const int value = parameter.metaType() == QMetaType::fromType<QString>()
                          ? QMetaEnum::fromType<ReviewSection>().keyToValue(parameter.toString().toLatin1().constData(), &ok)
                          : parameter.toInt(&ok);
    // valueToKey returns null for a number that no enumerator has, so the cast below cannot
    // produce an undeclared section from an arbitrary integer.
    if (!ok || QMetaEnum::fromType<ReviewSection>().valueToKey(value) == nullptr)
        return std::nullopt;
    return static_cast<ReviewSection>(value);
}

// Like Plain, but for a coroutine. Both the parameter and the command's stop token are dropped, so
// the action runs with whatever default token it has and does not see a stop requested through the
// command. RefreshCommand builds its command directly because it does pass the token on.
AsyncRelayCommand* Async(std::function<QCoro::Task<>()> action)
{
    return new AsyncRelayCommand([action = std::move(action)](QVariant, std::stop_token) { return action(); });
}

// One staging action on picked lines of the shown diff. A discard hands its snapshot to
// the panel, which offers to undo it.
QCoro::Task<> StageLinesAsync(std::shared_ptr<GitRepository> repository, StagingAction action, FileChange change, FileDiffPtr diff,
                              LineSelection lines, QPointer<LocalChangesViewModel> local, std::stop_token token)
{
    // The parameters are taken by value, so the coroutine's frame keeps the repository, the diff
    // and the picked lines alive while an operation is suspended, whatever the document shows by
    // then.
    switch (action) {
    case StagingAction::Stage: {
        QCoro::Task<> staging = LocalStaging::StageAsync(repository, change, diff, lines, token);
        co_await std::move(staging);
        break;
    }
    case StagingAction::Unstage: {
        QCoro::Task<> unstaging = LocalStaging::UnstageAsync(repository, change, diff, lines, token);
        co_await std::move(unstaging);
        break;
    }
    case StagingAction::Discard: {
        QCoro::Task<DiscardUndo> discarding = LocalStaging::DiscardAsync(repository, change, diff, lines, token);
        DiscardUndo undo = co_await std::move(discarding);
        // The panel may have been destroyed while the discard ran. The QPointer is null then and
        // the snapshot is dropped, as nobody is left to offer the undo.
        if (local)
            local->Discarded(std::move(undo));
        break;
    }
    }
}

} // namespace

// --- The start page ---

DocumentViewModel* DocumentViewModel::ForStartPage(MainWindowViewModel* window, std::optional<QString> launchError)
{
    // This is an ordinary document on the unstaged source; what sets it apart here is only that
    // m_startPage is filled in.
    auto* document = new DocumentViewModel(window, ChangeSource::Unstaged(), {}, window);
    document->m_startPage = new StartPageViewModel(window, document, std::move(launchError), document);
    return document;
}

// --- Merges ---

QCoro::Task<> DocumentViewModel::StartMergeAsync(MergeTarget target, std::stop_token token)
{
    auto* merge = new MergeViewModel(target, m_repository, this);
    // Connected before the loading starts, so a merge that finishes during LoadAsync is heard too.
    connect(merge, &MergeViewModel::Finished, this, &DocumentViewModel::OnMergeFinished);
    MergeViewModel* previous = m_merge;
    // Reset before SetField, which announces CanClose and IsMergetoolPending: a reader that
    // evaluates them on that signal must not see the finished state of the previous merge.
    m_mergetoolFinished = false;
    SetField(m_merge, merge, "Merge", {"IsMergeShown", "IsShown", "CanClose", "IsMergetoolPending"});
    // The old merge goes only after m_merge points to the new one. deleteLater waits for the event
    // loop, so a signal or call of the old merge that is still on the stack can return first.
    if (previous)
        previous->deleteLater();
    QCoro::Task<> loading = merge->LoadAsync(std::move(token));
    co_await std::move(loading);
}

// Only records and announces the end of the merge. m_merge stays set, so the tab keeps its merge
// until CloseMergeAsync runs. The flag and the property signals come before MergeFinished, so its
// receivers already find the new state.
void DocumentViewModel::OnMergeFinished(const MergeFinishedEventArgs& args)
{
    m_mergetoolFinished = true;
    RaisePropertyChanged("IsMergetoolPending");
    RaisePropertyChanged("CanClose");
    emit MergeFinished(args);
}

QCoro::Task<> DocumentViewModel::ResolveConflictsAsync()
{
    QCoro::Task<> merging = StartMergeAsync(MergeTarget::AllConflicts());
    co_await std::move(merging);
}

// Takes the merge off the document first and then refreshes. The refresh also runs when no merge
// was shown.
QCoro::Task<> DocumentViewModel::CloseMergeAsync()
{
    if (MergeViewModel* previous = m_merge) {
        // The field is cleared before the merge is scheduled for deletion, so readers that react
        // to the change no longer get the old pointer.
        SetField(m_merge, static_cast<MergeViewModel*>(nullptr), "Merge", {"IsMergeShown", "IsShown", "CanClose", "IsMergetoolPending"});
        previous->deleteLater();
    }
    QCoro::Task<> refreshing = RefreshAsync();
    co_await std::move(refreshing);
}

// --- Review state, sections and notices ---


void DocumentViewModel::ShowSuggestions()
{
    SetField(m_suggestionsNotice, std::optional<QString>(), "SuggestionsNotice");
    SetShowAiSuggestions(true);
    SetSection(ReviewSection::Threads);
}

// Clears the notice alone. ShowSuggestions clears it too, but also turns the suggestions on and
// switches to the Threads section.
void DocumentViewModel::DismissSuggestionsNotice()
{
    SetField(m_suggestionsNotice, std::optional<QString>(), "SuggestionsNotice");
}

// --- Staging rule ---

DiffStagingMode DocumentViewModel::StagingMode() const
{
    // WhyNot yields a reason when the lines of this diff cannot be staged, and having one means no
    // staging. It is asked last because it needs the comparison and the diff that the earlier
    // tests establish.
    if (!IsLocal() || !m_comparison || !m_diff || LocalStaging::WhyNot(m_comparison->Change, m_diff))
        return DiffStagingMode::None;
    return IsStaged() ? DiffStagingMode::Staged : DiffStagingMode::Unstaged;
}

// Puts the question to the local changes panel by path. Without a selected file it passes a null
// string, so the panel's answer for that path is the result.
bool DocumentViewModel::IsPartiallyStaged() const
{
    if (!IsLocal())
        return false;
    const FileItemViewModel* selected = m_files->SelectedFile();
    return m_local->IsPartial(selected ? selected->Path() : QString());
}

// Depends on what the pull request's service supports, and is false without a pull request.
// ComposerFor relies on it before it builds any composer.
bool DocumentViewModel::CanComment() const
{
    return m_pullRequest && m_pullRequest->Capabilities().Comments;
}

QCoro::Task<> DocumentViewModel::ApplyStagingAsync(StagingAction action, LineSelection lines)
{
    // Staging needs the concrete GitRepository, while m_repository is held as the interface. If it
    // is null or another implementation the cast gives null and the request is ignored.
    const std::shared_ptr<GitRepository> repository = std::dynamic_pointer_cast<GitRepository>(m_repository);
    if (!IsLocal() || !repository || !m_comparison || !m_diff)
        co_return;
    // The panel runs one operation at a time (a request while it is busy is dropped),
    // shows failures and refreshes the document afterwards.
    const FileChange change = m_comparison->Change;
    // Copies pin the diff in which the lines were picked. The document may show another file
    // before the operation reads them, and the selection would then refer to the wrong text.
    const FileDiffPtr diff = m_diff;
    const QPointer<LocalChangesViewModel> local(m_local);
    // The lambda captures no document pointer, only values and a guarded panel pointer. It is not
    // a coroutine itself: it hands its captures to StageLinesAsync as by-value parameters, so the
    // running operation does not depend on the lambda staying alive.
    QCoro::Task<> running = m_local->RunAsync([repository, action, change, diff, lines, local](std::stop_token token) {
        return StageLinesAsync(repository, action, change, diff, lines, local, std::move(token));
    });
    co_await std::move(running);
}

QCoro::Task<> DocumentViewModel::MoveFileAsync()
{
    const FileItemViewModel* selected = m_files->SelectedFile();
    if (!IsLocal() || !selected)
        co_return;
    // The kind of the source goes along with the path, so this one method serves every local
    // source and leaves the direction to the panel.
    QCoro::Task<> moving = m_local->MoveFileAsync(m_source.Kind, selected->Path());
    co_await std::move(moving);
}

QCoro::Task<> DocumentViewModel::DiscardFileAsync()
{
    const FileItemViewModel* selected = m_files->SelectedFile();
    // Unlike moving, discarding is limited to the unstaged source; in a staged document the
    // command does nothing.
    if (!IsLocal() || !IsUnstaged() || !selected)
        co_return;
    QCoro::Task<> discarding = m_local->DiscardFilesAsync(QStringList(selected->Path()));
    co_await std::move(discarding);
}

// --- Navigation ---

std::optional<ThreadAnchor> DocumentViewModel::AnchorFor(int side, int startLine, int line) const
{
    if (!m_comparison)
        return std::nullopt;
    const std::optional<FileVersion>& version = side == 1 ? m_comparison->Change.New : m_comparison->Change.Old;
    if (!version)
        return std::nullopt;
    return ThreadAnchor{version->Path, side == 1 ? ThreadSide::Right : ThreadSide::Left, startLine, line};
}

void DocumentViewModel::NavigateToMove(int fileIndex, int side, int line)
{
    std::optional<QString> target;
    // fileIndex counts in the analysis's Paths, so it means something only while the shown moves
    // are the ones from that analysis. Otherwise the move lies within the shown diff and the index
    // is ignored.
    if (m_moveAnalysis && m_moves && m_moves == m_analysisMoves) {
        const auto& paths = m_moveAnalysis->Paths;
        // With three paths, the indexes 0 to 2 are accepted; -1 or 3 leaves the target empty and
        // the method returns without navigating.
        if (fileIndex >= 0 && static_cast<size_t>(fileIndex) < paths.size())
            target = paths[static_cast<size_t>(fileIndex)];
    } else {
        target = m_diffPath;
    }
    if (!target)
        return;
    // The file is already shown, so no new diff will arrive to consume a pending reveal; the view
    // is asked to scroll at once.
    if (target == m_diffPath) {
        emit RevealRequested(side, line);
        return;
    }
    // Stored before the selection changes, so that the load which the selection starts finds the
    // line to reveal.
    m_pendingReveal = PendingReveal{*target, side, line};
    m_files->Select(*target);
}

// --- Commands ---

Command* DocumentViewModel::RefreshCommand()
{
    // The getters from here on share this shape: a slot in m_commands and a factory that
    // CommandOnce can call to fill it. This is the one that forwards the command's stop token to
    // its work.
    return CommandOnce(m_commands.Refresh, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token token) { return RefreshAsync(std::move(token)); });
    });
}

Command* DocumentViewModel::OpenSuggestionCommand()
{
    return CommandOnce(m_commands.OpenSuggestion, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            // value() would return a default-constructed summary for a parameter of another type,
            // so such a parameter is ignored instead.
            if (parameter.canConvert<SuggestionSummaryViewModel>())
                OpenSuggestion(parameter.value<SuggestionSummaryViewModel>());
        });
    });
}

Command* DocumentViewModel::OpenThreadCommand()
{
    return CommandOnce(m_commands.OpenThread, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            if (parameter.canConvert<ThreadSummaryViewModel>())
                OpenThread(parameter.value<ThreadSummaryViewModel>());
        });
    });
}

Command* DocumentViewModel::OpenDraftCommand()
{
    return CommandOnce(m_commands.OpenDraft, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            // The same guard as for suggestions and threads. OpenDraft then decides whether the
            // draft leads to a thread, the overview or a line.
            if (parameter.canConvert<PendingDraftViewModel>())
                OpenDraft(parameter.value<PendingDraftViewModel>());
        });
    });
}

Command* DocumentViewModel::ResolveConflictsCommand()
{
    return CommandOnce(m_commands.ResolveConflicts, [this] { return Async([this] { return ResolveConflictsAsync(); }); });
}

Command* DocumentViewModel::CloseMergeCommand()
{
    return CommandOnce(m_commands.CloseMerge, [this] { return Async([this] { return CloseMergeAsync(); }); });
}

Command* DocumentViewModel::ToggleViewedCommand()
{
    // May be invoked at any time: ToggleViewed itself does nothing without a pull request and a
    // selected file.
    return CommandOnce(m_commands.ToggleViewed, [this] { return Plain([this] { ToggleViewed(); }); });
}

Command* DocumentViewModel::MoveFileCommand()
{
    return CommandOnce(m_commands.MoveFile, [this] { return Async([this] { return MoveFileAsync(); }); });
}

Command* DocumentViewModel::DiscardFileCommand()
{
    return CommandOnce(m_commands.DiscardFile, [this] { return Async([this] { return DiscardFileAsync(); }); });
}

Command* DocumentViewModel::ShowUnstagedCommand()
{
    // Goes through the question about unpublished comments, so the source stays as it is when the
    // user does not settle them. Without a pull request there is nothing to ask and the source is
    // simply switched.
    return CommandOnce(m_commands.ShowUnstaged, [this] { return Async([this] { return LeavePullRequestForAsync(ChangeSource::Unstaged()); }); });
}

Command* DocumentViewModel::ShowStagedCommand()
{
    return CommandOnce(m_commands.ShowStaged, [this] { return Async([this] { return LeavePullRequestForAsync(ChangeSource::Staged()); }); });
}

Command* DocumentViewModel::ShowSuggestionsCommand()
{
    return CommandOnce(m_commands.ShowSuggestions, [this] { return Plain([this] { ShowSuggestions(); }); });
}

Command* DocumentViewModel::DismissSuggestionsNoticeCommand()
{
    return CommandOnce(m_commands.DismissSuggestionsNotice, [this] { return Plain([this] { DismissSuggestionsNotice(); }); });
}

Command* DocumentViewModel::ShowSectionCommand()
{
    return CommandOnce(m_commands.ShowSection, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            // A parameter that names no section leaves the current one shown.
            if (const std::optional<ReviewSection> section = SectionOf(parameter))
                ShowSection(*section);
        });
    });
}

Command* DocumentViewModel::NextFileCommand()
{
    return CommandOnce(m_commands.NextFile, [this] { return Plain([this] { m_files->SelectRelative(1); }); });
}

Command* DocumentViewModel::PreviousFileCommand()
{
    return CommandOnce(m_commands.PreviousFile, [this] { return Plain([this] { m_files->SelectRelative(-1); }); });
}

Command* DocumentViewModel::ToggleLayoutCommand()
{
    return CommandOnce(m_commands.ToggleLayout, [this] {
        // m_layout is read when the command runs, not when it is created, so each invocation flips
        // the layout of that moment. Any layout other than Unified turns into Unified.
        return Plain([this] { SetLayout(m_layout == DiffLayout::Unified ? DiffLayout::SideBySide : DiffLayout::Unified); });
    });
}

Command* DocumentViewModel::ToggleWhitespaceCommand()
{
    return CommandOnce(m_commands.ToggleWhitespace, [this] { return Plain([this] { SetHideWhitespace(!m_hideWhitespace); }); });
}

Command* DocumentViewModel::LoadAnywayCommand()
{
    return CommandOnce(m_commands.LoadAnyway, [this] { return Plain([this] { LoadAnyway(); }); });
}

} // namespace velmor
