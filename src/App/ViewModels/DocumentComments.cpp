// A pull-request document's review comments: creating them, settling unpublished drafts,
// the composers and cards the diff asks for, and opening a thread or a draft.
#include "App/ViewModels/DocumentViewModel.h"

#include "App/Controls/Model/ComposerRequest.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PendingDraftViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "App/ViewModels/ThreadSummaryViewModel.h"
#include "Review/IPullRequestProvider.h"

#include <QPointer>

namespace velmor {
namespace {

// Folds two cases, no pull request and a pull request without comments, into one null pointer, so
// callers need a single test.
ReviewCommentsViewModel* CommentsOf(const PullRequestViewModel* pullRequest)
{
    return pullRequest ? pullRequest->Comments() : nullptr;
}

} // namespace

void DocumentViewModel::CreateComments(PullRequestViewModel* pullRequest)
{
    const MainWindowViewModel* window = m_window;
    // The setting is read through a function and not as a value, so a change of it applies to
    // comments made later without rebuilding this object.
    auto* comments = new ReviewCommentsViewModel(
        *pullRequest, m_reviewState, [window] { return window->Settings().AttributeAiSuggestions; }, m_window->TimeProvider(),
        pullRequest);
    comments->SetStyle(m_window->PlatformStyle());
    pullRequest->SetComments(comments);
    connect(comments, &ReviewCommentsViewModel::Changed, this, [this, pullRequest] {
        // A replaced pull request lives on until its deleteLater runs and may still report
        // changes. Reports that come before SetPullRequest has made this one current are ignored
        // as well.
        if (pullRequest == m_pullRequest)
            OnCommentsChanged();
    });
}

bool DocumentViewModel::HasUnpublishedComments() const
{
    const ReviewCommentsViewModel* comments = CommentsOf(m_pullRequest);
    return comments && comments->HasPending();
}

// The result says whether the caller may go on to leave the pull request or open another one;
// false means it has to stay where it is.
QCoro::Task<bool> DocumentViewModel::SettleUnpublishedCommentsAsync()
{
    // The comments belong to a pull request that can go away while the question is open, so they
    // are held by a pointer that turns null.
    const QPointer<ReviewCommentsViewModel> comments = CommentsOf(m_pullRequest);
    const auto& ask = m_window->AskAboutUnpublishedComments;
    // With nothing pending, or nobody installed to ask, the caller goes on without a question.
    if (!comments || comments->PendingCount() < 1 || !ask)
        co_return true;
    QCoro::Task<UnpublishedCommentsChoice> asking = ask(comments->PendingCount());
    const UnpublishedCommentsChoice choice = co_await std::move(asking);
    // The comments disappeared during the question. Discarding or keeping them needs no further
    // work, but publishing is no longer possible, so that answer counts as not settled.
    if (!comments)
        co_return choice == UnpublishedCommentsChoice::Discard || choice == UnpublishedCommentsChoice::KeepOffline;
    switch (choice) {
    case UnpublishedCommentsChoice::Publish: {
        // The result of the submission is the answer: if publishing fails, the caller stays and
        // the drafts are not left behind.
        QCoro::Task<bool> submitting = comments->SubmitReviewAsync(std::nullopt);
        co_return co_await std::move(submitting);
    }
    case UnpublishedCommentsChoice::Discard: {
        // Awaited, so that the drafts have been replaced by an empty list before the caller moves
        // on.
        QCoro::Task<> discarding = comments->SetDrafts({});
        co_await std::move(discarding);
        co_return true;
    }
    case UnpublishedCommentsChoice::KeepOffline:
        co_return true;
    // Every other answer means staying.
    default:
        co_return false;
    }
}

std::unique_ptr<CommentComposerViewModel> DocumentViewModel::ComposerFor(const ComposerRequest& request)
{
    // The request is matched from the most specific target to the least: a suggestion, a draft, a
    // posted comment, a reply, the whole file and last a line. Null tells the caller that there is
    // no composer.
    ReviewCommentsViewModel* comments = CommentsOf(m_pullRequest);
    if (!comments || !CanComment())
        return nullptr;
    if (request.SuggestionKey) {
        ReviewSuggestionsViewModel* suggestions = m_pullRequest->Suggestions();
        return suggestions ? suggestions->EditComposer(*request.SuggestionKey, request.AnchoredText, request.Close) : nullptr;
    }
    if (request.DraftId)
        return comments->DraftComposer(*request.DraftId, request.AnchoredText, request.Close);
    // Must come before the reply case, which tests ThreadId alone and would otherwise take an edit
    // for a reply.
    if (request.ThreadId && request.CommentId)
        return comments->EditComposer(*request.ThreadId, *request.CommentId, request.AnchoredText, request.Close);
    if (request.ThreadId)
        return comments->ReplyComposer(*request.ThreadId, request.AnchoredText);
    // A negative line asks for a comment on the whole file. The anchor then has -1 for both lines
    // and gets no anchored text, as there are no lines to quote.
    if (request.Line < 0) {
        if (!m_comparison)
            return nullptr;
        const FileChange& change = m_comparison->Change;
        // A deleted file has no new version, so its old path is used.
        const std::optional<FileVersion>& version = change.New ? change.New : change.Old;
        if (!version)
            return nullptr;
        return comments->ThreadComposer(ThreadAnchor{version->Path, ThreadSide::Right, -1, -1}, std::nullopt, request.Close);
    }
    const std::optional<ThreadAnchor> anchor = AnchorFor(static_cast<int>(request.Side), request.StartLine, request.Line);
    if (!anchor)
        return nullptr;
    return comments->ThreadComposer(*anchor, request.AnchoredText, request.Close);
}

DiffInlineItemListPtr DocumentViewModel::InlineItemsFor(const FileChange& change, const FileDiffPtr& diff) const
{
    if (const ReviewCommentsViewModel* comments = CommentsOf(m_pullRequest)) {
        DiffInlineItemList items = comments->ItemsFor(change, *diff);
        if (const ReviewSuggestionsViewModel* suggestions = m_pullRequest->Suggestions(); suggestions && m_showAiSuggestions) {
            DiffInlineItemList suggested = suggestions->ItemsFor(change, *diff);
            // Appended behind the comments, so the list holds the threads first and the
            // suggestions after them.
            items.insert(items.end(), suggested.begin(), suggested.end());
        }
        return std::make_shared<const DiffInlineItemList>(std::move(items));
    }
    // Local notes follow the same switch as the suggestions of a pull request: with it off there
    // are no cards, and the result is null.
    if (IsLocal() && m_showAiSuggestions && m_local->Notes())
        return std::make_shared<const DiffInlineItemList>(m_local->Notes()->ItemsFor(&change, diff));
    return nullptr;
}

// Counts local notes even while m_showAiSuggestions hides their cards, unlike InlineItemsFor.
int DocumentViewModel::OutdatedIn(const FileChange& change, const FileDiffPtr& diff) const
{
    if (const ReviewCommentsViewModel* comments = CommentsOf(m_pullRequest))
        return comments->OutdatedIn(change, *diff);
    if (IsLocal() && m_local->Notes())
        return m_local->Notes()->OutdatedIn(&change, diff);
    return 0;
}

std::map<QString, int> DocumentViewModel::CommentCounts() const
{
    const ReviewCommentsViewModel* comments = CommentsOf(m_pullRequest);
    return comments ? comments->FileCommentCounts() : std::map<QString, int>();
}

void DocumentViewModel::OnCommentsChanged()
{
    // Serves local notes as well as pull requests; for any other document there are no cards to
    // update.
    if (!m_pullRequest && !IsLocal())
        return;
    if (m_comparison && m_diff) {
        DiffInlineItemListPtr items = InlineItemsFor(m_comparison->Change, m_diff);
        // As when the diff was shown: a list, empty without cards.
        SetField(m_inlineItems, items ? std::move(items) : std::make_shared<const DiffInlineItemList>(), "InlineItems");
        SetField(m_outdatedThreadCount, OutdatedIn(m_comparison->Change, m_diff), "OutdatedThreadCount");
    }
    if (m_pullRequest)
        m_files->SetCommentCounts(CommentCounts());
}

void DocumentViewModel::OpenThread(const ThreadSummaryViewModel& summary)
{
    // Done before the anchor is looked at, so even a thread that has no place in the files
    // switches the section.
    SetSection(ReviewSection::Files);
    const std::optional<ThreadAnchor>& anchor = summary.Thread().Anchor;
    if (!anchor)
        return;
    if (anchor->IsFileLevel()) {
        m_files->Select(anchor->Path);
        return;
    }
    const FileItemViewModel* shown = nullptr;
    for (int row = 0; row < m_files->Files()->Count() && !shown; ++row) {
        const auto* file = m_files->Files()->At<FileItemViewModel>(row);
        const FileChange& change = file->Change();
        // Both paths are compared because a thread on the left side of a renamed file carries the
        // old path, while the list shows the file under one path only.
        if ((change.New && change.New->Path == anchor->Path) || (change.Old && change.Old->Path == anchor->Path))
            shown = file;
    }
    // The thread's file is not part of the compared changes, so there is no line to go to.
    if (!shown)
        return;
    const int side = anchor->Side == ThreadSide::Right ? 1 : 0;
    const QString path = shown->Path();
    // Selecting the file that is already shown would start no load to consume a pending reveal, so
    // the line is revealed directly.
    if (m_diffPath == path) {
        emit RevealRequested(side, anchor->EndLine);
        return;
    }
    m_pendingReveal = PendingReveal{path, side, anchor->EndLine};
    m_files->Select(path);
}

void DocumentViewModel::OpenDraft(const PendingDraftViewModel& pending)
{
    ReviewCommentsViewModel* comments = CommentsOf(m_pullRequest);
    if (!comments)
        return;
    const CommentDraft& draft = pending.Draft();
    if (draft.ThreadId) {
        const std::vector<ReviewThread>& threads = comments->Threads();
        const auto thread = std::find_if(threads.begin(), threads.end(), [&draft](const ReviewThread& t) { return t.Id == *draft.ThreadId; });
        // A reply draft is opened through its thread. If that thread is not among the loaded ones,
        // nothing happens.
        if (thread != threads.end())
            OpenThread(ThreadSummaryViewModel(*thread, false));
        return;
    }
    // A draft without thread and anchor belongs to the discussion, not to a file.
    if (!draft.Anchor) {
        SetSection(ReviewSection::Overview);
        return;
    }
    SetSection(ReviewSection::Files);
    const int side = draft.Anchor->Side == ThreadSide::Right ? 1 : 0;
    // A file-level anchor has the end line -1, which becomes 0 here. The reveal is set before
    // ShowComparison because the refresh started there looks for it.
    m_pendingReveal = PendingReveal{draft.Anchor->Path, side, std::max(draft.Anchor->EndLine, 0)};
    if (m_pullRequest->ShowComparison(draft.Iteration, draft.BaseIteration))
        return; // the refresh it causes selects the file and consumes the reveal
    // The draft's iterations were already shown, so no refresh will consume the reveal. Left in
    // place, it could make a later load jump to this line. The draft is opened as a thread made up
    // of its id and anchor, without comments.
    m_pendingReveal.reset();
    OpenThread(ThreadSummaryViewModel(ReviewThread{draft.Id, draft.Anchor, ThreadStatus::Active, {}}, false));
}

} // namespace velmor
