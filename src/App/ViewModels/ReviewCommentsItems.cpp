// The threads of a comparison as the review sections list them and as the diff shows them.

#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Diffing/FileDiff.h"
#include "Review/PullRequestProviderException.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <unordered_set>

namespace velmor {
namespace {

// A thread that a person wrote in; threads of service notes alone are left out everywhere.
bool HasDiscussion(const ReviewThread& thread)
{
    // A thread without comments is left out too, as any_of is false for an empty range.
    return std::any_of(thread.Comments.begin(), thread.Comments.end(), [](const ReviewComment& c) { return !c.IsSystem; });
}

// Either side's path will do, so for a file renamed from a.cpp to b.cpp anchors on both names
// match. The anchor's side is not looked at; Place is stricter.
bool OnPathOf(const ThreadAnchor& anchor, const FileChange& change)
{
    return (change.New && change.New->Path == anchor.Path) || (change.Old && change.Old->Path == anchor.Path);
}

} // namespace

QCoro::Task<> ReviewCommentsViewModel::LoadThreadsAsync(IterationComparison comparison, std::stop_token stop)
{
    // Taken before the first suspension. This object may be destroyed while the request runs, so
    // after it only locals are used until the token is checked.
    const LifetimeToken alive = Lifetime();
    std::vector<ReviewThread> threads;
    std::optional<QString> failure;
    try {
        threads = co_await m_pullRequest->Session().GetThreadsAsync(std::move(comparison), SignInPrompts(), std::move(stop));
    } catch (const PullRequestProviderException& e) {
        // The text is copied out because the exception ends with its handler, while the error may
        // be set only after the lifetime check.
        failure = e.Message();
    }
    if (!alive)
        co_return;
    // A passing outage keeps the threads shown: an empty list would read as "no comments".
    if (failure)
        m_pullRequest->SetActionError(failure);
    else
        ApplyThreads(std::move(threads));
}

// Replaces the threads and everything derived from them. The order matters: the discussion is
// copied out before the threads are moved away, and the summaries are built from the new
// m_threads. Changed comes last, when all of it agrees.
void ReviewCommentsViewModel::ApplyThreads(std::vector<ReviewThread> threads)
{
    std::vector<ReviewThread> discussion;
    for (const ReviewThread& thread : threads) {
        if (!thread.Anchor && HasDiscussion(thread))
            discussion.push_back(thread);
    }
    SetField(m_threads, std::move(threads), "Threads");
    // Counted here because the next line moves the vector.
    const int discussionCount = static_cast<int>(discussion.size());
    SetField(m_discussion, std::move(discussion), "Discussion");
    m_pullRequest->SetDiscussionCount(discussionCount);
    ApplySummaries();
    emit Changed();
}

// Anchored threads come first, by path and then by end line, followed by those without an anchor
// in the order received. For example b.cpp:3, no anchor, a.cpp:9, a.cpp:2 becomes a.cpp:2,
// a.cpp:9, b.cpp:3, no anchor.
void ReviewCommentsViewModel::ApplySummaries()
{
    // The pending rows hold copies of their threads, so they would go stale if only the summaries
    // were rebuilt.
    RebuildPendingRows();
    // Pointers into m_threads avoid copying while sorting. They hold only as long as m_threads is
    // not changed, which is until the summaries are made.
    std::vector<const ReviewThread*> ordered;
    for (const ReviewThread& thread : m_threads) {
        if (HasDiscussion(thread))
            ordered.push_back(&thread);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const ReviewThread* a, const ReviewThread* b) {
        if (a->Anchor.has_value() != b->Anchor.has_value())
            return a->Anchor.has_value();
        // Both lack an anchor here. Calling them equal keeps the comparison consistent and the
        // lines below from reading an empty optional.
        if (!a->Anchor)
            return false;
        if (a->Anchor->Path != b->Anchor->Path)
            return a->Anchor->Path < b->Anchor->Path;
        return a->Anchor->EndLine < b->Anchor->EndLine;
    });
    std::vector<ThreadSummaryViewModel> summaries;
    summaries.reserve(ordered.size());
    for (const ReviewThread* thread : ordered) {
        // While the paths of the comparison are not known, no thread is marked outdated.
        const bool outdated = thread->Anchor && m_comparisonPaths && !m_comparisonPaths->contains(thread->Anchor->Path);
        summaries.emplace_back(*thread, outdated);
    }
    SetField(m_summaries, std::move(summaries), "ThreadSummaries", {"ActiveThreadCount", "HasActiveThreads"});
}

void ReviewCommentsViewModel::RebuildPendingRows()
{
    const std::optional<int> iteration = m_pullRequest->SelectedIterationNumber();
    const std::optional<int> base = m_pullRequest->SelectedBaseNumber();
    std::vector<PendingDraftViewModel> rows;
    rows.reserve(m_drafts.size());
    for (const CommentDraft& draft : m_drafts) {
        // Stays empty for a draft that is not a reply, and for a reply whose thread is not among
        // those loaded.
        std::optional<ReviewThread> thread;
        if (draft.ThreadId) {
            const auto found = std::find_if(m_threads.begin(), m_threads.end(),
                                            [&draft](const ReviewThread& t) { return t.Id == *draft.ThreadId; });
            if (found != m_threads.end())
                thread = *found;
        }
        // Only anchored drafts can be elsewhere, since their lines belong to the comparison they
        // were written on. A draft of iteration 4 is elsewhere while iteration 5 is selected, and
        // so is one with another base.
        const bool elsewhere = draft.Anchor && (std::optional(draft.Iteration) != iteration || draft.BaseIteration != base);
        rows.emplace_back(std::move(thread), draft, elsewhere);
    }
    SetField(m_pendingDrafts, std::move(rows), "PendingDrafts");
}

// Gathers the author, the reviewers and those who commented, without system comments, and keeps
// the first entry for each id. People with no id and the signed-in user are left out; if that user
// is not known, nobody is dropped on that account.
std::vector<ReviewIdentity> ReviewCommentsViewModel::MentionCandidates() const
{
    std::vector<ReviewIdentity> people{m_pullRequest->Session().PullRequest().Author};
    for (const ReviewIdentity& reviewer : m_pullRequest->ReviewerIdentities())
        people.push_back(reviewer);
    for (const ReviewThread& thread : m_threads) {
        for (const ReviewComment& comment : thread.Comments) {
            if (!comment.IsSystem)
                people.push_back(comment.Author);
        }
    }
    const std::optional<ReviewIdentity> me = m_pullRequest->Me();
    QSet<QString> seen;
    std::vector<ReviewIdentity> candidates;
    for (ReviewIdentity& person : people) {
        if (person.Id.isEmpty() || (me && person.Id == me->Id) || seen.contains(person.Id))
            continue;
        // The id has to be noted before the next line moves the person away.
        seen.insert(person.Id);
        candidates.push_back(std::move(person));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(candidates.begin(), candidates.end(), [&collator](const ReviewIdentity& a, const ReviewIdentity& b) {
        return collator.compare(a.DisplayName, b.DisplayName) < 0;
    });
    return candidates;
}

// Finds where an anchor falls in this file's diff. A default PlacedAnchor means it has no place
// there; line -1 stands for the file as a whole.
PlacedAnchor ReviewCommentsViewModel::Place(const ThreadAnchor& anchor, const FileChange& change, const FileDiff& diff)
{
    if (anchor.IsFileLevel())
        return OnPathOf(anchor, change) ? PlacedAnchor{true, DiffSide::Right, -1} : PlacedAnchor{};
    const bool right = anchor.Side == ThreadSide::Right;
    const std::optional<FileVersion>& version = right ? change.New : change.Old;
    const TextDocumentPtr& document = right ? diff.Right() : diff.Left();
    // The path must match on the anchor's own side. With a.cpp renamed to b.cpp, a left anchor on
    // a.cpp can be placed, a right one on a.cpp can't.
    if (!version || version->Path != anchor.Path || !document)
        return {};
    // Lines count from 0: in a text of 10 lines, 9 is the last that can be placed.
    if (anchor.EndLine >= static_cast<int>(document->Lines().size()))
        return {};
    return {true, right ? DiffSide::Right : DiffSide::Left, anchor.EndLine};
}

// Lists the threads of the file first, each with its pending replies, then the drafts that start
// new threads.
DiffInlineItemList ReviewCommentsViewModel::ItemsFor(const FileChange& change, const FileDiff& diff) const
{
    // Grouped by thread id beforehand, so that the drafts are not searched again for each thread.
    QHash<QString, std::vector<CommentDraft>> replies;
    for (const CommentDraft& draft : m_drafts) {
        if (draft.ThreadId)
            replies[*draft.ThreadId].push_back(draft);
    }
    DiffInlineItemList items;
    for (const ReviewThread& thread : m_threads) {
        if (!thread.Anchor || !HasDiscussion(thread))
            continue;
        const PlacedAnchor placed = Place(*thread.Anchor, change, diff);
        if (!placed.Placed)
            continue;
        const auto found = replies.constFind(thread.Id);
        // A thread without replies gets an empty list, not a null pointer.
        auto pending = std::make_shared<const std::vector<CommentDraft>>(found == replies.constEnd() ? std::vector<CommentDraft>() : *found);
        items.push_back(std::make_shared<DiffThread>(thread.Id, placed.Side, placed.Line, thread, std::move(pending)));
    }
    const IterationComparison comparison = m_pullRequest->Comparison();
    for (const CommentDraft& draft : m_drafts) {
        // A draft's line numbers only fit the two versions it was written on, so it is shown in
        // that very comparison alone. Replies have no anchor and were added with their threads
        // above.
        if (!draft.Anchor || draft.Iteration != comparison.Iteration || draft.BaseIteration != comparison.BaseIteration)
            continue;
        const PlacedAnchor placed = Place(*draft.Anchor, change, diff);
        // The prefix keeps draft ids apart from thread ids among the item keys.
        if (placed.Placed)
            items.push_back(std::make_shared<DiffDraftItem>(QStringLiteral("draft:") + draft.Id, placed.Side, placed.Line, draft));
    }
    return items;
}

int ReviewCommentsViewModel::OutdatedIn(const FileChange& change, const FileDiff& diff) const
{
    return static_cast<int>(std::count_if(m_threads.begin(), m_threads.end(), [&](const ReviewThread& thread) {
        return thread.Anchor && !thread.Anchor->IsFileLevel() && HasDiscussion(thread) && OnPathOf(*thread.Anchor, change)
            && !Place(*thread.Anchor, change, diff).Placed;
    }));
}

// Counts unresolved threads, not single comments: two threads of five comments each on one path
// give 2. Paths without such threads have no entry.
std::map<QString, int> ReviewCommentsViewModel::FileCommentCounts() const
{
    std::map<QString, int> counts;
    for (const ReviewThread& thread : m_threads) {
        if (thread.Anchor && !thread.IsResolved() && HasDiscussion(thread))
            ++counts[thread.Anchor->Path];
    }
    return counts;
}

} // namespace velmor
