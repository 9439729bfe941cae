/*
 * Turns GitHub's decoded REST and GraphQL answers into the neutral pull request, thread, reviewer,
 * policy and summary types of the review model. The mapping works only on its arguments: it sends
 * no requests and keeps no state between calls. States and votes are compared in upper case, and a
 * state the code does not know falls to a default instead of failing. A record missing what
 * identifies it is left out or given as nothing, while a missing author becomes Unknown. Both
 * reviewer lists are built through one map keyed by identity, so an account that reviewed and was
 * also requested appears once.
 */
#include "Providers/GitHub/GitHubMapper.h"

#include "Foundation/OrderedMap.h"
#include "Providers/GitHub/GitHubUrls.h"

#include <algorithm>

namespace velmor {

namespace {

const QString CommitType = QStringLiteral("PullRequestCommit");
const QString ConversationThreadPrefix = QStringLiteral("issue:");
const QString ReviewType = QStringLiteral("PullRequestReview");
const QString ForcePushType = QStringLiteral("HeadRefForcePushedEvent");

// An absent commit and one with an empty id count the same, so callers may dereference the commit
// once this returns true.
bool HasOid(const std::optional<GqlCommitRef>& commit)
{
    return commit && !commit->Oid.isEmpty();
}

// Appends the head unless the list already ends at its commit: a head is compared only
// with the one before it, so a commit that comes back later starts a head again.
void Add(std::vector<IterationHead>& heads, IterationHead head)
{
    // The entry already in the list wins, with its time, author and reason: a review made on a
    // commit that was just force-pushed does not turn the ForcePush head into a Push one.
    if (!heads.empty() && heads.back().Commit == head.Commit)
        return;
    heads.push_back(std::move(head));
}

// The reviewers of one pull request, one per identity id compared ignoring case, in the
// order they were first seen; replacing a reviewer keeps its place.
class ReviewerMap
{
public:
    void Set(const ReviewIdentity& identity, ReviewVote vote)
    {
        // Only the key is put in upper case; the identity keeps the spelling it came with. A
        // second Set for the same id replaces identity and vote together.
        m_reviewers.Set(identity.Id.toUpper(), PullRequestReviewer{identity, vote, false});
    }

    void AddIfNew(const ReviewIdentity& identity)
    {
        // A vote already recorded must survive a later mention of the same person, so an existing
        // entry is left untouched.
        if (!m_reviewers.Contains(identity.Id.toUpper()))
            Set(identity, ReviewVote::None);
    }

    const PullRequestReviewer* Find(const QString& id) const { return m_reviewers.Find(id.toUpper()); }

    std::vector<PullRequestReviewer> List() const
    {
        std::vector<PullRequestReviewer> reviewers;
        reviewers.reserve(static_cast<size_t>(m_reviewers.Count()));
        for (const auto& [key, reviewer] : m_reviewers)
            reviewers.push_back(reviewer);
        return reviewers;
    }

private:
    OrderedMap<PullRequestReviewer> m_reviewers;
};

// A requested team: "team:" and its slug, shown by its name (or the slug).
ReviewIdentity TeamIdentity(const QString& slug, const QString& name)
{
    // The prefix keeps teams and users apart in ReviewerMap: a team "core" and a user "core" get
    // the keys "TEAM:CORE" and "CORE".
    return ReviewIdentity{QStringLiteral("team:") + slug, name.isEmpty() ? slug : name};
}

// Lines on the wire count from 1, anchors from 0.
int ToAnchorLine(int line)
{
    return std::max(0, line - 1);
}

} // namespace

const ReviewIdentity GitHubMapper::Unknown{QString(), QStringLiteral("Unknown")};

// Gives nothing for a missing user or an empty login. Callers choose what that means: authors
// become Unknown, reviewers are skipped.
std::optional<ReviewIdentity> GitHubMapper::ToIdentity(const std::optional<GhUser>& user)
{
    if (!user || user->Login.isEmpty())
        return std::nullopt;
    return ReviewIdentity{user->Login, user->Name.isEmpty() ? user->Login : user->Name};
}

std::optional<ReviewIdentity> GitHubMapper::ToIdentity(const std::optional<GqlActor>& actor)
{
    if (!actor || actor->Login.isEmpty())
        return std::nullopt;
    return ReviewIdentity{actor->Login, actor->Login};
}

PullRequest GitHubMapper::ToPullRequest(const RepositoryRef& repository, const GhPullRequest& pullRequest)
{
    PullRequestStatus status = PullRequestStatus::Active;
    // The REST state says "closed" for merged and unmerged pull requests alike, so only the merge
    // time separates Completed from Abandoned.
    if (pullRequest.State.toUpper() == QLatin1String("CLOSED"))
        status = pullRequest.MergedAt ? PullRequestStatus::Completed : PullRequestStatus::Abandoned;

    QUrl webUrl;
    if (!pullRequest.HtmlUrl.isEmpty()) {
        webUrl = QUrl(pullRequest.HtmlUrl);
    } else {
        // Trailing slashes are cut so that the path does not get a double one: "o/r/" with number
        // 7 ends in "o/r/pull/7".
        QString repositoryUrl = repository.WebUrl.toString(QUrl::FullyEncoded);
        while (repositoryUrl.endsWith(QLatin1Char('/')))
            repositoryUrl.chop(1);
        webUrl = QUrl(repositoryUrl + QStringLiteral("/pull/") + QString::number(pullRequest.Number));
    }

    return PullRequest{
        .Ref = PullRequestRef{repository, pullRequest.Number},
        .Title = pullRequest.Title,
        .Description = pullRequest.Body,
        .Author = ToIdentity(pullRequest.User).value_or(Unknown),
        .Status = status,
        .IsDraft = pullRequest.Draft,
        .SourceBranch = pullRequest.Head ? pullRequest.Head->Ref : QString(),
        .TargetBranch = pullRequest.Base ? pullRequest.Base->Ref : QString(),
        .CreatedAt = pullRequest.CreatedAt,
        .WebUrl = webUrl,
    };
}

// Rebuilds the successive heads of a pull request from its timeline: find the opening head,
// collect later heads from reviews and force pushes, sort them by time, then close with the
// current head. Example: a force push at 12:00 replaces A with B, a review on A came at 11:00, and
// the current head C was committed at 13:00. The result is A (Create), B (ForcePush), C (Push);
// the review adds nothing because the list already ended at A. The list always holds at least the
// Create entry. The pointers used here refer into the caller's items.
std::vector<IterationHead> GitHubMapper::ToIterationHeads(const GqlPullRequest& pullRequest, const std::vector<GqlTimelineItem>& items)
{
    std::vector<const GqlCommitRef*> commits;
    std::vector<const GqlTimelineItem*> forcePushes;
    for (const GqlTimelineItem& item : items) {
        if (item.Typename == CommitType && HasOid(item.Commit))
            commits.push_back(&*item.Commit);
        else if (item.Typename == ForcePushType && HasOid(item.AfterCommit))
            forcePushes.push_back(&item);
    }
    // Oldest first; force pushes without a time come first.
    std::stable_sort(forcePushes.begin(), forcePushes.end(), [](const GqlTimelineItem* a, const GqlTimelineItem* b) {
        return a->CreatedAt.value_or(TimePoint::MinValue()) < b->CreatedAt.value_or(TimePoint::MinValue());
    });

    // The head the pull request was opened on, as far as the timeline still shows it: what
    // the earliest force push replaced, else the last commit made before the opening.
    QString first;
    if (!forcePushes.empty() && HasOid(forcePushes.front()->BeforeCommit)) {
        first = forcePushes.front()->BeforeCommit->Oid;
    } else {
        // Searching from the back finds the last listed commit dated no later than the opening.
        const auto madeBefore = std::find_if(commits.rbegin(), commits.rend(), [&](const GqlCommitRef* commit) {
            return commit->CommittedDate && *commit->CommittedDate <= pullRequest.CreatedAt;
        });
        // When every commit is undated or dated after the opening, as after a rebase, the first
        // listed one stands in; with no commits at all, the current head does.
        if (madeBefore != commits.rend())
            first = (*madeBefore)->Oid;
        else if (!commits.empty())
            first = commits.front()->Oid;
        else
            first = pullRequest.HeadRefOid;
    }

    std::vector<IterationHead> candidates;
    for (const GqlTimelineItem& item : items) {
        // A review names the commit it was made on, so it can reveal a push that left no
        // force-push event. Reviewing says nothing about who pushed, hence the head gets no
        // author.
        if (item.Typename != ReviewType || !HasOid(item.Commit))
            continue;
        const std::optional<TimePoint> at = item.SubmittedAt ? item.SubmittedAt : item.CreatedAt;
        if (at)
            candidates.push_back({item.Commit->Oid, *at, std::nullopt, IterationReason::Push});
    }
    for (const GqlTimelineItem* push : forcePushes) {
        // A force push without a time cannot be placed after the opening: left out.
        if (push->CreatedAt)
            candidates.push_back({push->AfterCommit->Oid, *push->CreatedAt, ToIdentity(push->Actor), IterationReason::ForcePush});
    }
    // Reviews were added before force pushes, and the stable sort keeps that order when two times
    // are equal.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const IterationHead& a, const IterationHead& b) { return a.At < b.At; });

    std::vector<IterationHead> heads;
    heads.push_back({first, pullRequest.CreatedAt, ToIdentity(pullRequest.Author), IterationReason::Create});
    for (IterationHead& candidate : candidates) {
        // Candidates older than the opening are dropped. As the rest are sorted, the times in the
        // list never run backwards from the Create entry.
        if (candidate.At >= pullRequest.CreatedAt)
            Add(heads, std::move(candidate));
    }

    if (!pullRequest.HeadRefOid.isEmpty()) {
        TimePoint at = heads.back().At;
        const auto lastOfHead = std::find_if(commits.rbegin(), commits.rend(),
                                             [&](const GqlCommitRef* commit) { return commit->Oid == pullRequest.HeadRefOid; });
        // A commit can be made long before it is pushed, so its date counts only when it is later
        // than the last head: with a last head at 12:00, a commit dated 09:00 is placed at 12:00.
        if (lastOfHead != commits.rend() && (*lastOfHead)->CommittedDate && *(*lastOfHead)->CommittedDate > at)
            at = *(*lastOfHead)->CommittedDate;
        Add(heads, {pullRequest.HeadRefOid, at, std::nullopt, IterationReason::Push});
    }
    return heads;
}

// Gives nothing when the thread has no id, no path or no usable comment. A thread whose lines
// cannot be placed in the viewed version is still returned, only without an anchor.
std::optional<ReviewThread> GitHubMapper::ToThread(const GqlReviewThread& thread, const QString& headCommit, bool latest,
                                                   bool leftSideAllowed)
{
    std::vector<const GqlComment*> comments;
    if (thread.Comments) {
        for (const GqlComment& comment : thread.Comments->Nodes) {
            // The number is needed for both the comment's id and the thread's id. Filtering here
            // is what makes the later dereference of the first comment's DatabaseId valid.
            if (comment.DatabaseId)
                comments.push_back(&comment);
        }
    }
    if (thread.Id.isEmpty() || comments.empty() || thread.Path.isEmpty())
        return std::nullopt;

    const ThreadSide side = thread.DiffSide.toUpper() == QLatin1String("LEFT") ? ThreadSide::Left : ThreadSide::Right;
    std::optional<int> line;
    std::optional<int> startLine;
    const std::optional<GqlCommitRef>& original = comments.front()->OriginalCommit;
    if (latest && thread.Line) {
        line = thread.Line;
        startLine = thread.StartLine;
    } else if (original && original->Oid == headCommit) {
        line = thread.OriginalLine;
        startLine = thread.OriginalStartLine;
    }

    std::optional<ThreadAnchor> anchor;
    // A file thread takes -1 for both lines and the right side, whatever side it names. Otherwise
    // a thread without a start line covers one line: 12 alone gives 11 to 11, while 10 to 12 gives
    // 9 to 11. Left-side lines are dropped unless the caller allows them.
    if (thread.SubjectType.toUpper() == QLatin1String("FILE"))
        anchor = ThreadAnchor{thread.Path, ThreadSide::Right, -1, -1};
    else if (line && (side == ThreadSide::Right || leftSideAllowed))
        anchor = ThreadAnchor{thread.Path, side, ToAnchorLine(startLine.value_or(*line)), ToAnchorLine(*line)};

    ReviewThread result;
    // Joins the thread's own id with the number of its first kept comment, so thread "abc"
    // starting with comment 55 becomes "abc:55".
    result.Id = thread.Id + QLatin1Char(':') + QString::number(*comments.front()->DatabaseId);
    result.Anchor = std::move(anchor);
    result.Status = thread.IsResolved ? ThreadStatus::Resolved : ThreadStatus::Active;
    result.Comments.reserve(comments.size());
    for (const GqlComment* comment : comments)
        result.Comments.push_back(ToComment(*comment));
    return result;
}

ReviewComment GitHubMapper::ToComment(const GqlComment& comment)
{
    return ReviewComment{QString::number(comment.DatabaseId.value_or(0)), ToIdentity(comment.Author).value_or(Unknown),
                         comment.Body, comment.CreatedAt, false};
}

ReviewComment GitHubMapper::ToComment(const GhReviewComment& comment)
{
    return ReviewComment{QString::number(comment.Id), ToIdentity(comment.User).value_or(Unknown),
                         comment.Body, comment.CreatedAt, false};
}

// A conversation comment belongs to no file or line, so each becomes a thread of its own with no
// anchor. Comment 42 gets the id "issue:42", whose prefix is what IsConversationThread tests for;
// both must keep using the same constant.
ReviewThread GitHubMapper::ToConversationThread(const GhReviewComment& comment)
{
    return ReviewThread{ConversationThreadPrefix + QString::number(comment.Id), std::nullopt, ThreadStatus::Comment,
                        {ToComment(comment)}};
}

bool GitHubMapper::IsConversationThread(const QString& threadId)
{
    return threadId.startsWith(ConversationThreadPrefix);
}

// The inverse of how ToThread reads a thread's side.
QString GitHubMapper::ToSideText(ThreadSide side)
{
    return side == ThreadSide::Left ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
}

// Replays the reviews in time order, so that the last deciding one sets each person's vote.
// Approved, then commented, stays Approved; a later change request makes it WaitingForAuthor, and
// a dismissal sets it back to None.
std::vector<PullRequestReviewer> GitHubMapper::ToReviewers(const std::vector<GhReview>& reviews,
                                                           const std::optional<GhRequestedReviewers>& requested)
{
    // Earliest first; a review without a submission time (a pending one) before all others.
    std::vector<const GhReview*> ordered;
    ordered.reserve(reviews.size());
    for (const GhReview& review : reviews)
        ordered.push_back(&review);
    std::stable_sort(ordered.begin(), ordered.end(), [](const GhReview* a, const GhReview* b) {
        // The second condition matters only when a real time equals the minimum value; the review
        // without a time still goes first then.
        return a->SubmittedAt.value_or(TimePoint::MinValue()) < b->SubmittedAt.value_or(TimePoint::MinValue())
               || (!a->SubmittedAt && b->SubmittedAt);
    });

    ReviewerMap reviewers;
    for (const GhReview* review : ordered) {
        const std::optional<ReviewIdentity> identity = ToIdentity(review->User);
        if (!identity)
            continue;
        const QString state = review->State.toUpper();
        // Any state other than these three, such as a plain comment, lists the reviewer without
        // touching an earlier vote.
        if (state == QLatin1String("APPROVED"))
            reviewers.Set(*identity, ReviewVote::Approved);
        else if (state == QLatin1String("CHANGES_REQUESTED"))
            reviewers.Set(*identity, ReviewVote::WaitingForAuthor);
        else if (state == QLatin1String("DISMISSED"))
            reviewers.Set(*identity, ReviewVote::None);
        else
            reviewers.AddIfNew(*identity);
    }
    // Requests come after the reviews and only add newcomers, so someone who approved and is asked
    // again keeps the Approved vote.
    if (requested) {
        for (const GhUser& user : requested->Users) {
            if (const std::optional<ReviewIdentity> identity = ToIdentity(user))
                reviewers.AddIfNew(*identity);
        }
        for (const GhTeam& team : requested->Teams) {
            if (!team.Slug.isEmpty())
                reviewers.AddIfNew(TeamIdentity(team.Slug, team.Name));
        }
    }
    return reviewers.List();
}

// Lists the review decision first, then the checks of the last listed commit. An empty or unknown
// decision adds no entry, and missing check data ends the list early instead of failing.
std::vector<PolicyEvaluation> GitHubMapper::ToPolicies(const GqlPullRequest& pullRequest)
{
    std::vector<PolicyEvaluation> policies;
    const QString decision = pullRequest.ReviewDecision.toUpper();
    if (decision == QLatin1String("REVIEW_REQUIRED"))
        policies.push_back({QStringLiteral("Required reviews"), PolicyStatus::Rejected, true});
    else if (decision == QLatin1String("CHANGES_REQUESTED"))
        policies.push_back({QStringLiteral("Changes requested"), PolicyStatus::Rejected, true});
    else if (decision == QLatin1String("APPROVED"))
        policies.push_back({QStringLiteral("Required reviews"), PolicyStatus::Approved, true});

    if (!pullRequest.Commits || pullRequest.Commits->Nodes.empty())
        return policies;
    const std::optional<GqlCommit>& commit = pullRequest.Commits->Nodes.back().Commit;
    if (!commit || !commit->StatusCheckRollup || !commit->StatusCheckRollup->Contexts)
        return policies;
    for (const GqlCheckContext& context : commit->StatusCheckRollup->Contexts->Nodes) {
        const bool checkRun = context.Typename == QLatin1String("CheckRun");
        // Check runs carry their label in Name, the older commit statuses in Context. An entry
        // without a label is skipped.
        const QString& name = checkRun ? context.Name : context.Context;
        if (name.isEmpty())
            continue;
        policies.push_back({name, checkRun ? CheckRunStatus(context) : StatusContextStatus(context.State), context.IsRequired});
    }
    return policies;
}

// The conclusion is read only once the run is completed; before that, everything but a run in
// progress counts as Queued.
PolicyStatus GitHubMapper::CheckRunStatus(const GqlCheckContext& context)
{
    const QString status = context.Status.toUpper();
    if (status == QLatin1String("COMPLETED")) {
        const QString conclusion = context.Conclusion.toUpper();
        if (conclusion == QLatin1String("SUCCESS") || conclusion == QLatin1String("NEUTRAL") || conclusion == QLatin1String("SKIPPED"))
            return PolicyStatus::Approved;
        if (conclusion == QLatin1String("STALE"))
            return PolicyStatus::NotApplicable;
        // Whatever else a completed run reports, such as a failure, a cancellation, a timeout or
        // no conclusion, counts as Rejected.
        return PolicyStatus::Rejected;
    }
    if (status == QLatin1String("IN_PROGRESS"))
        return PolicyStatus::Running;
    return PolicyStatus::Queued;
}

PolicyStatus GitHubMapper::StatusContextStatus(const QString& state)
{
    const QString upper = state.toUpper();
    if (upper == QLatin1String("SUCCESS"))
        return PolicyStatus::Approved;
    if (upper == QLatin1String("FAILURE") || upper == QLatin1String("ERROR"))
        return PolicyStatus::Rejected;
    // A pending state and an unknown one both count as still waiting, not as failed.
    return PolicyStatus::Queued;
}

// Maps one search hit for the given viewer. The three flags come from the caller and add to what
// the hit itself shows.
std::optional<PullRequestSummary> GitHubMapper::ToSummary(const GqlSearchPullRequest& found, const QString& host,
                                                          const QString& viewer, bool requested, bool reviewed, bool mentioned)
{
    // The order matters: each test guards the dereference in the next. Without number, owner and
    // name no reference to the pull request can be built.
    if (found.Number <= 0 || !found.Repository || found.Repository->Name.isEmpty() || !found.Repository->Owner
        || found.Repository->Owner->Login.isEmpty())
        return std::nullopt;

    const RepositoryRef repository = GitHubUrls::Repository(host, found.Repository->Owner->Login, found.Repository->Name);
    const QString state = found.State.toUpper();
    PullRequestStatus status = PullRequestStatus::Active;
    // Here a merged pull request has a state of its own, so no merge time is needed, unlike in
    // ToPullRequest.
    if (state == QLatin1String("MERGED"))
        status = PullRequestStatus::Completed;
    else if (state == QLatin1String("CLOSED"))
        status = PullRequestStatus::Abandoned;
    const QUrl webUrl = !found.Url.isEmpty()
                            ? QUrl(found.Url)
                            : QUrl(repository.WebUrl.toString(QUrl::FullyEncoded) + QStringLiteral("/pull/") + QString::number(found.Number));
    const std::optional<ReviewIdentity> author = ToIdentity(found.Author);

    ReviewerMap reviewers;
    if (found.LatestReviews) {
        // Unlike ToReviewers, this takes the nodes in the order given and lets each one set the
        // vote, so a review that only comments gives None.
        for (const GqlLatestReview& review : found.LatestReviews->Nodes) {
            const std::optional<ReviewIdentity> identity = ToIdentity(review.Author);
            if (!identity)
                continue;
            const QString reviewState = review.State.toUpper();
            ReviewVote vote = ReviewVote::None;
            if (reviewState == QLatin1String("APPROVED"))
                vote = ReviewVote::Approved;
            else if (reviewState == QLatin1String("CHANGES_REQUESTED"))
                vote = ReviewVote::WaitingForAuthor;
            reviewers.Set(*identity, vote);
        }
    }
    if (found.ReviewRequests) {
        for (const GqlReviewRequest& request : found.ReviewRequests->Nodes) {
            if (!request.RequestedReviewer)
                continue;
            const GqlRequestedReviewer& reviewer = *request.RequestedReviewer;
            // A login marks a user and a slug a team; a requested reviewer with neither is
            // skipped.
            if (!reviewer.Login.isEmpty())
                reviewers.AddIfNew(ReviewIdentity{reviewer.Login, reviewer.Login});
            else if (!reviewer.Slug.isEmpty())
                reviewers.AddIfNew(TeamIdentity(reviewer.Slug, reviewer.Name));
        }
    }

    PullRequestSummary summary;
    summary.PullRequest = PullRequest{
        .Ref = PullRequestRef{repository, found.Number},
        .Title = found.Title,
        .Description = found.Body,
        .Author = author.value_or(Unknown),
        .Status = status,
        .IsDraft = found.IsDraft,
        .SourceBranch = found.HeadRefName,
        .TargetBranch = found.BaseRefName,
        .CreatedAt = found.CreatedAt,
        .WebUrl = webUrl,
    };
    summary.Reviewers = reviewers.List();
    // A pull request with no known author never counts as the viewer's own.
    summary.IsAuthor = author && author->Id.compare(viewer, Qt::CaseInsensitive) == 0;
    const PullRequestReviewer* mine = reviewers.Find(viewer);
    summary.MyVote = mine ? mine->Vote : ReviewVote::None;
    // A request made through a team lists only the team, so looking up the viewer finds nobody.
    // The requested flag still makes the viewer a reviewer then, with the vote None.
    summary.IsReviewer = mine != nullptr || requested || reviewed;
    summary.MentionsMe = mentioned;
    return summary;
}

} // namespace velmor
