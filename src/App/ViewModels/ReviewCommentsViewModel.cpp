/*
 * Keeps the comment threads of a pull request and the drafts of a pending review, and carries out
 * the changes to both. The stored drafts belong to the ReviewStateSlot; m_drafts is a copy of what
 * the slot last kept, and draft changes run as functions over the stored state. Writes to the pull
 * request go through WriteAsync, which runs an action, reports its failure and then loads the
 * threads again. Drafts that were posted leave the slot in RecordPosted, before that reload. An
 * object may be destroyed during an await, so a lifetime token is checked before members are used
 * again.
 */
#include "App/ViewModels/ReviewCommentsViewModel.h"

#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "App/Ui/VariantList.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/TimeProvider.h"
#include "Review/IPullRequestProvider.h"
#include "Review/PullRequestProviderException.h"

#include <QUuid>

#include <algorithm>

namespace velmor {

ReviewCommentsViewModel::ReviewCommentsViewModel(std::unique_ptr<ICommentsPullRequest> pullRequest, ReviewStateSlot& slot,
                                                 AttributionSwitch attribute, TimeProvider& time, QObject* parent)
    : ObservableObject(parent)
    , m_pullRequest(std::move(pullRequest))
    , m_slot(slot)
    , m_attribute(std::move(attribute))
    , m_time(time)
    , m_drafts(slot.State().Drafts)
{
    // Stored drafts need their rows from the start. No threads are loaded yet, so the row of a
    // reply gets its thread when ApplyThreads rebuilds the rows.
    RebuildPendingRows();
}

ReviewCommentsViewModel::~ReviewCommentsViewModel() = default;

ProviderCapabilities ReviewCommentsViewModel::Capabilities() const
{
    return m_pullRequest->Session().Located().Provider->Capabilities();
}

// Counts over the summaries, which is why ApplySummaries announces this property together with
// ThreadSummaries.
int ReviewCommentsViewModel::ActiveThreadCount() const
{
    return static_cast<int>(std::count_if(m_summaries.begin(), m_summaries.end(),
                                          [](const ThreadSummaryViewModel& summary) { return summary.IsActive(); }));
}

QString ReviewCommentsViewModel::PendingSummary() const
{
    return QString::number(PendingCount()) + QStringLiteral(" pending in your review");
}

// No number is shown for an empty review: 0 gives "Submit review", 2 gives "Submit review (2)".
QString ReviewCommentsViewModel::SubmitText() const
{
    return PendingCount() < 1 ? QStringLiteral("Submit review") : QStringLiteral("Submit review (%1)").arg(PendingCount());
}

Command* ReviewCommentsViewModel::SubmitPendingCommand()
{
    return CommandOnce(m_submitPending, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return SubmitPendingAsync(); });
    });
}

Command* ReviewCommentsViewModel::DiscardPendingCommand()
{
    return CommandOnce(m_discardPending, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            // A parameter of another type is ignored.
            if (parameter.canConvert<PendingDraftViewModel>())
                Detach(DiscardPending(parameter.value<PendingDraftViewModel>()));
        });
    });
}

// Drafts ---------------------------------------------------------------------------------

CommentDraft ReviewCommentsViewModel::NewDraft(QString text) const
{
    CommentDraft draft;
    // The id is made here and not by the provider. It is what later updates, removals and the
    // result of a submission use to find the draft.
    draft.Id = QUuid::createUuid().toString(QUuid::Id128);
    draft.Content = std::move(text);
    draft.CreatedAt = m_time.GetUtcNow();
    return draft;
}

CommentDraft ReviewCommentsViewModel::DraftReply(QString threadId, QString text) const
{
    CommentDraft draft = NewDraft(std::move(text));
    draft.ThreadId = std::move(threadId);
    return draft;
}

// Without an anchor the draft opens a thread in the discussion. Iteration and base are recorded so
// that ItemsFor and RebuildPendingRows can tell which comparison the lines belong to.
CommentDraft ReviewCommentsViewModel::DraftThread(std::optional<ThreadAnchor> anchor, QString text) const
{
    CommentDraft draft = NewDraft(std::move(text));
    const IterationComparison comparison = m_pullRequest->Comparison();
    draft.Anchor = std::move(anchor);
    draft.Iteration = comparison.Iteration;
    draft.BaseIteration = comparison.BaseIteration;
    return draft;
}

// Replaces a stored draft of the same id in its place, or appends the draft. Adding the same one
// twice therefore leaves a single entry.
QCoro::Task<> ReviewCommentsViewModel::AddToReview(CommentDraft draft)
{
    DraftsChange change = [draft = std::move(draft)](const std::vector<CommentDraft>& drafts) {
        std::vector<CommentDraft> next = drafts;
        const auto same = std::find_if(next.begin(), next.end(), [&draft](const CommentDraft& d) { return d.Id == draft.Id; });
        if (same != next.end())
            *same = draft;
        else
            next.push_back(draft);
        return next;
    };
    co_await ChangeDrafts(std::move(change));
}

// Changes the text of the draft with this id; an unknown id leaves the list as it was.
QCoro::Task<> ReviewCommentsViewModel::UpdateDraft(QString draftId, QString text)
{
    DraftsChange change = [draftId = std::move(draftId), text = std::move(text)](const std::vector<CommentDraft>& drafts) {
        std::vector<CommentDraft> next = drafts;
        for (CommentDraft& draft : next) {
            if (draft.Id != draftId)
                continue;
            draft.Content = text;
            // Only drafts taken over from a source have an origin. The mark makes ContentFor add
            // "and edited" to the note.
            if (draft.Origin)
                draft.Origin->Edited = true;
        }
        return next;
    };
    co_await ChangeDrafts(std::move(change));
}

QCoro::Task<> ReviewCommentsViewModel::DiscardDraft(QString draftId)
{
    DraftsChange change = [draftId = std::move(draftId)](const std::vector<CommentDraft>& drafts) {
        std::vector<CommentDraft> next;
        std::copy_if(drafts.begin(), drafts.end(), std::back_inserter(next), [&draftId](const CommentDraft& d) { return d.Id != draftId; });
        return next;
    };
    co_await ChangeDrafts(std::move(change));
}

QCoro::Task<> ReviewCommentsViewModel::DiscardPending(PendingDraftViewModel pending)
{
    QString id = pending.Draft().Id;
    co_await DiscardDraft(std::move(id));
}

// Replaces the whole stored list whatever it holds by then, including drafts added since the
// caller put its own list together.
QCoro::Task<> ReviewCommentsViewModel::SetDrafts(std::vector<CommentDraft> drafts)
{
    DraftsChange change = [drafts = std::move(drafts)](const std::vector<CommentDraft>&) { return drafts; };
    co_await ChangeDrafts(std::move(change));
}

// Each change applies to the drafts as stored when it runs, so that changes started one
// after the other before the first was kept all count. (Here and below, what a co_await
// takes is named first: g++ 12 may destroy a temporary made inside a co_await twice.)
QCoro::Task<> ReviewCommentsViewModel::ChangeDrafts(DraftsChange change)
{
    const LifetimeToken alive = Lifetime();
    // Starts from a copy of the stored state and swaps only the drafts, so that unfinished texts
    // and comment origins in it survive.
    ReviewStateSlot::Change stateChange = [change = std::move(change)](const ReviewState& state) {
        ReviewState next = state;
        next.Drafts = change(state.Drafts);
        return next;
    };
    const ReviewState kept = co_await m_slot.Update(std::move(stateChange));
    if (!alive)
        co_return;
    // Takes over what the slot kept rather than what was asked for, as other changes may have been
    // applied in between.
    SetDraftsField(kept.Drafts);
    emit Changed();
}

// An equal list raises nothing. Otherwise the rows are rebuilt between the assignment and the
// signals, so that a listener to Drafts or PendingCount finds PendingDrafts already in step.
void ReviewCommentsViewModel::SetDraftsField(std::vector<CommentDraft> drafts)
{
    if (drafts == m_drafts)
        return;
    emit PropertyChanging(QStringLiteral("Drafts"));
    m_drafts = std::move(drafts);
    RebuildPendingRows();
    for (const char* name : {"Drafts", "PendingCount", "HasPending", "PendingSummary", "SubmitText"})
        RaisePropertyChanged(name);
}

QString ReviewCommentsViewModel::ComposingText(const QString& key) const
{
    const QString* text = m_slot.State().Composing.Find(key);
    return text ? *text : QString();
}

// Stores the unfinished text of a composer. Empty text removes the entry, so cleared composers
// leave nothing behind in the state.
QCoro::Task<> ReviewCommentsViewModel::SetComposing(QString key, QString text)
{
    // A missing entry reads as empty text, so clearing an empty composer causes no update either.
    if (ComposingText(key) == text)
        co_return;
    ReviewStateSlot::Change change = [key = std::move(key), text = std::move(text)](const ReviewState& state) {
        ReviewState next = state;
        if (text.isEmpty())
            next.Composing.Remove(key);
        else
            next.Composing.Set(key, text);
        return next;
    };
    // Nothing of this object is used after the await, so no lifetime token is needed.
    co_await m_slot.Update(std::move(change));
}

// Writing to the pull request ------------------------------------------------------------

QCoro::Task<bool> ReviewCommentsViewModel::WriteAsync(std::function<QCoro::Task<>()> action)
{
    // Every write passes here. Without the capability the action is not run, and no error is set.
    if (!Capabilities().Comments)
        co_return false;
    const LifetimeToken alive = Lifetime();
    bool succeeded = false;
    std::optional<QString> failure;
    try {
        // The action is a parameter held by this coroutine. That keeps the captures of the lambda
        // alive while its own coroutine is suspended; a reference to a temporary would not.
        co_await action();
        succeeded = true;
    } catch (const PullRequestProviderException& e) {
        failure = e.Message();
    }
    if (!alive)
        co_return succeeded;
    // After a success this is empty and clears the error of an earlier attempt.
    m_pullRequest->SetActionError(failure);

    // The threads are loaded again even after a failure, because a submission may have posted some
    // of its comments before it failed.
    std::optional<QString> reloadFailure;
    std::vector<ReviewThread> threads;
    bool reloaded = false;
    try {
        IterationComparison comparison = m_pullRequest->Comparison();
        threads = co_await m_pullRequest->Session().GetThreadsAsync(std::move(comparison), SignInPrompts(), {});
        reloaded = true;
    } catch (const PullRequestProviderException& e) {
        reloadFailure = e.Message();
    }
    // The reload suspended once more, so the earlier check no longer holds.
    if (!alive)
        co_return succeeded;
    // An error of the write itself stays in place; a failed reload is reported only if there is
    // none.
    if (reloaded)
        ApplyThreads(std::move(threads));
    else if (!m_pullRequest->ActionError())
        m_pullRequest->SetActionError(reloadFailure);
    // Tells how the action ended, not the reload: a comment that was posted counts as posted even
    // if the threads could not be loaded.
    co_return succeeded;
}

// Adds a note on the source if the draft has an origin and the switch is set and on. "Fix this"
// from Helper, edited, becomes "Fix this", a blank line and "*Suggested by Helper and edited
// before posting.*". The draft itself is left unchanged.
QString ReviewCommentsViewModel::ContentFor(const CommentDraft& draft) const
{
    if (!draft.Origin || !m_attribute || !m_attribute())
        return draft.Content;
    return draft.Content + QStringLiteral("\n\n*Suggested by ") + draft.Origin->SourceName
        + (draft.Origin->Edited ? QStringLiteral(" and edited") : QString()) + QStringLiteral(" before posting.*");
}

// Posts a single draft at once, whether or not it is part of the pending review.
QCoro::Task<bool> ReviewCommentsViewModel::PostAsync(CommentDraft draft)
{
    std::function<QCoro::Task<>()> post = [this, draft]() -> QCoro::Task<> {
        const LifetimeToken alive = Lifetime();
        QString text = ContentFor(draft);
        ReviewComment comment = co_await m_pullRequest->Session().PostAsync(draft, std::move(text), SignInPrompts(), {});
        if (!alive)
            co_return;
        std::map<QString, ReviewComment> posted;
        posted.emplace(draft.Id, std::move(comment));
        std::vector<CommentDraft> attempted(1, draft);
        // For a draft that was never stored there is nothing to remove, but its origin is still
        // kept under the new comment's id.
        co_await RecordPosted(std::move(posted), std::move(attempted));
    };
    co_return co_await WriteAsync(std::move(post));
}

// Takes the comments made, by draft id, and the drafts that were tried. If d1 and d2 were tried
// and only d1 became comment c9, the origin of d1 is stored under c9, d1 leaves the drafts and d2
// stays.
QCoro::Task<> ReviewCommentsViewModel::RecordPosted(std::map<QString, ReviewComment> posted, std::vector<CommentDraft> attempted)
{
    if (posted.empty())
        co_return;
    const LifetimeToken alive = Lifetime();
    ReviewStateSlot::Change change = [posted, attempted](const ReviewState& state) {
        ReviewState next = state;
        for (const CommentDraft& draft : attempted) {
            const auto found = posted.find(draft.Id);
            if (draft.Origin && found != posted.end())
                next.CommentOrigins.Set(found->second.Id, *draft.Origin);
        }
        next.Drafts.clear();
        // Filters the drafts stored now and not those attempted, so that a draft added while the
        // request ran is not lost.
        std::copy_if(state.Drafts.begin(), state.Drafts.end(), std::back_inserter(next.Drafts),
                     [&posted](const CommentDraft& draft) { return !posted.contains(draft.Id); });
        return next;
    };
    const ReviewState kept = co_await m_slot.Update(std::move(change));
    if (alive)
        SetDraftsField(kept.Drafts);
}

// Submits all pending drafts, with a vote if given. The result is true only if the provider
// reported no failure and the posted drafts were recorded.
QCoro::Task<bool> ReviewCommentsViewModel::SubmitReviewAsync(std::optional<ReviewVote> vote)
{
    const std::optional<ReviewIdentity> me = m_pullRequest->Me();
    // Checked before anything is sent, so that the comments do not go out without the vote.
    if (vote && !me) {
        m_pullRequest->SetActionError(QStringLiteral("Could not tell who is signed in, so the vote was not cast."));
        co_return false;
    }
    // The lambda below writes to this through a reference, which holds because this coroutine
    // waits for WriteAsync to finish.
    bool done = false;
    std::function<QCoro::Task<>()> submit = [this, vote, me, &done]() -> QCoro::Task<> {
        const LifetimeToken alive = Lifetime();
        // A copy, as m_drafts may change during the request. The submission gets its own drafts
        // with the note added, while RecordPosted is given these.
        const std::vector<CommentDraft> drafts = m_drafts;
        ReviewSubmission submission{drafts, vote, me};
        for (CommentDraft& draft : submission.Drafts)
            draft.Content = ContentFor(draft);
        const ReviewSubmissionResult result = co_await m_pullRequest->Session().SubmitReviewAsync(submission, SignInPrompts(), {});
        if (!alive)
            co_return;
        std::map<QString, ReviewComment> posted = result.Posted;
        // Recorded before the failure is raised. Otherwise comments that did get posted would stay
        // pending and be sent again with the next submission.
        co_await RecordPosted(std::move(posted), drafts);
        // Thrown so that WriteAsync shows the message and still loads the threads again.
        if (result.Failure)
            throw PullRequestProviderException(*result.Failure);
        done = true;
    };
    co_await WriteAsync(std::move(submit));
    co_return done;
}

// The pending command submits comments alone; a vote needs a direct call of SubmitReviewAsync.
QCoro::Task<> ReviewCommentsViewModel::SubmitPendingAsync()
{
    co_await SubmitReviewAsync(std::nullopt);
}

QCoro::Task<bool> ReviewCommentsViewModel::SetThreadStatusAsync(QString threadId, ThreadStatus status)
{
    // Ids and status are captured by value, as the action runs as a coroutine of its own. The new
    // status shows up through the reload in WriteAsync, not by changing m_threads here.
    std::function<QCoro::Task<>()> setStatus = [this, threadId, status]() -> QCoro::Task<> {
        co_await m_pullRequest->Session().SetThreadStatusAsync(threadId, status, SignInPrompts(), {});
    };
    co_return co_await WriteAsync(std::move(setStatus));
}

QCoro::Task<bool> ReviewCommentsViewModel::EditCommentAsync(QString threadId, QString commentId, QString text)
{
    std::function<QCoro::Task<>()> edit = [this, threadId, commentId, text]() -> QCoro::Task<> {
        const LocatedPullRequest& located = m_pullRequest->Session().Located();
        co_await located.Provider->EditCommentAsync(located.Ref, threadId, commentId, text, SignInPrompts(), {});
    };
    co_return co_await WriteAsync(std::move(edit));
}

QCoro::Task<bool> ReviewCommentsViewModel::DeleteCommentAsync(QString threadId, QString commentId)
{
    std::function<QCoro::Task<>()> remove = [this, threadId, commentId]() -> QCoro::Task<> {
        co_await m_pullRequest->Session().DeleteCommentAsync(threadId, commentId, SignInPrompts(), {});
    };
    co_return co_await WriteAsync(std::move(remove));
}

// Compares ids, as display names need not be unique. While the signed-in user is not known, no
// comment counts as theirs.
bool ReviewCommentsViewModel::IsMine(const ReviewComment& comment) const
{
    if (comment.IsSystem)
        return false;
    const std::optional<ReviewIdentity> me = m_pullRequest->Me();
    return me && comment.Author.Id == me->Id;
}

// The list is made anew by each call, so one that was held on to shows the threads as they were
// then.
QVariantList ReviewCommentsViewModel::ThreadsValue() const
{
    return ToVariantList(m_threads);
}

QVariantList ReviewCommentsViewModel::ThreadSummariesValue() const
{
    return ToVariantList(m_summaries);
}

QVariantList ReviewCommentsViewModel::DiscussionValue() const
{
    return ToVariantList(m_discussion);
}

QVariantList ReviewCommentsViewModel::DraftsValue() const
{
    return ToVariantList(m_drafts);
}

QVariantList ReviewCommentsViewModel::PendingDraftsValue() const
{
    return ToVariantList(m_pendingDrafts);
}

} // namespace velmor
