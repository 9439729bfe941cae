// Review submission and votes of GitHubPullRequestProvider: the drafts that fit one
// GitHub review go into a pending review submitted with the vote as its event; the rest
// are posted one by one before it.
#include "Providers/GitHub/GitHubPullRequestProvider.h"

#include "Foundation/TimeProvider.h"
#include "Foundation/OperationCanceledException.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubQueries.h"

#include <algorithm>
#include <chrono>

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;
using namespace std::chrono_literals;

// How long the clean-up of a failed submission may take: it runs after the caller's own
// token may have stopped, so it has a limit of its own.
constexpr std::chrono::milliseconds DeleteReviewLimit = 10s;

// The comment a draft became: the reply, or the first comment of the new thread.
std::optional<GqlComment> AddedComment(const GqlMutationData& data)
{
    // A reply mutation is answered with a comment and a thread mutation with a thread, so both
    // places are looked at, the reply first. Nothing in either gives nullopt, which
    // PostReviewAsync treats as a failure.
    if (!data.Result)
        return std::nullopt;
    if (data.Result->Comment)
        return data.Result->Comment;
    const std::optional<GqlReviewThread>& thread = data.Result->Thread;
    if (thread && thread->Comments && !thread->Comments->Nodes.empty())
        return thread->Comments->Nodes.front();
    return std::nullopt;
}

} // namespace

// Decides how SubmitReviewAsync sends a draft: true puts it in the pending review, false has it
// posted by itself beforehand.
bool GitHubPullRequestProvider::FitsReview(const std::optional<CommentDraft>& draft, int latestIteration)
{
    if (!draft)
        return false;
    // A reply depends on its thread alone, not on the draft's iteration or anchor. Conversation
    // comments belong to the issue and cannot be part of a review.
    if (draft->ThreadId)
        return !GitHubMapper::IsConversationThread(*draft->ThreadId);
    // The pending review is tied to the latest iteration's commit, so with 3 as the latest, a
    // draft written on iteration 2 does not fit. A draft without an anchor is a conversation
    // comment.
    if (!draft->Anchor || draft->Iteration != latestIteration)
        return false;
    // What fails here is a left-side line compared with an earlier iteration. It then goes to
    // CreateThreadAsync, which refuses it with a message of its own before any review is started.
    return draft->Anchor->Side == ThreadSide::Right || draft->Anchor->IsFileLevel() || !draft->BaseIteration;
}

// Builds the variables for one of two mutations: a reply gets threadId, a new thread gets path and
// position. PostReviewAsync chooses the document by the same test on ThreadId, so the two must
// stay in step.
GraphQlVariables GitHubPullRequestProvider::ReviewVariables(const QString& reviewId, const CommentDraft& draft)
{
    GraphQlVariables variables;
    variables.Set(QStringLiteral("reviewId"), reviewId);
    variables.Set(QStringLiteral("body"), draft.Content);
    if (draft.ThreadId) {
        // The half before the colon is the thread's node id, which GraphQL takes; the half after
        // it is the comment id that ReplyAsync uses for REST.
        variables.Set(QStringLiteral("threadId"), SplitThreadId(*draft.ThreadId).first);
        return variables;
    }
    if (!draft.Anchor)
        return variables;
    const ThreadAnchor& anchor = *draft.Anchor;
    variables.Set(QStringLiteral("path"), anchor.Path);
    // A thread on the whole file carries no line or side.
    if (anchor.IsFileLevel()) {
        variables.Set(QStringLiteral("subjectType"), QStringLiteral("FILE"));
        return variables;
    }
    const QString side = GitHubMapper::ToSideText(anchor.Side);
    variables.Set(QStringLiteral("line"), anchor.EndLine + 1);
    variables.Set(QStringLiteral("side"), side);
    if (anchor.StartLine != anchor.EndLine) {
        variables.Set(QStringLiteral("startLine"), anchor.StartLine + 1);
        variables.Set(QStringLiteral("startSide"), side);
    } else {
        // A thread on a single line has no start, so both start variables are sent as explicit
        // nulls.
        variables.Set(QStringLiteral("startLine"), nullptr);
        variables.Set(QStringLiteral("startSide"), nullptr);
    }
    return variables;
}

// Maps a vote to a review event and its body. WaitingForAuthor and Rejected become the same event,
// so GitHub does not keep them apart. A plain approval has a null body, which PostReviewAsync
// sends as null.
GhReviewRequest GitHubPullRequestProvider::ReviewFor(ReviewVote vote)
{
    switch (vote) {
    case ReviewVote::Approved:
        return {QStringLiteral("APPROVE"), QString()};
    case ReviewVote::ApprovedWithSuggestions:
        return {QStringLiteral("APPROVE"), QStringLiteral("Approved with suggestions.")};
    case ReviewVote::WaitingForAuthor:
    case ReviewVote::Rejected:
        return {QStringLiteral("REQUEST_CHANGES"), QStringLiteral("Changes requested.")};
    // None has no matching event and leaves the switch for the throw below, so a vote cannot be
    // cleared through this provider.
    case ReviewVote::None:
        break;
    }
    throw PullRequestProviderException(Kind::Failed, QStringLiteral("GitHub reviews cannot be taken back; a maintainer can dismiss one."));
}

// Posts the review with its event in a single REST request, so no pending review has to be started
// or cleaned up. ReviewFor runs first, and a vote of None throws before anything is sent.
QCoro::Task<void> GitHubPullRequestProvider::VoteAsync(PullRequestRef pullRequest, ReviewIdentity, ReviewVote vote, SignInPrompts prompts,
                                                       std::stop_token stop)
{
    // Always the signed-in user's review: the reviewer is not sent.
    const GhReviewRequest review = ReviewFor(vote);
    GitHubClient client = Client(pullRequest);
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/reviews");
    const JsonWriter<GhReviewRequest> write = &GitHubJsonContext::Write;
    const JsonBinding<Json> noAnswer = nullptr;
    const std::optional<QString> noRefusal;
    co_await client.PostAsync<GhReviewRequest, Json>(path, review, write, noAnswer, noRefusal, prompts, stop);
}

// Provider failures are returned in the result instead of thrown, because some drafts may already
// be on GitHub. Posted tells the caller which ones, by draft id, so that they need not be sent
// again.
QCoro::Task<ReviewSubmissionResult> GitHubPullRequestProvider::SubmitReviewAsync(PullRequestRef pullRequest, ReviewSubmission submission,
                                                                                 SignInPrompts prompts, std::stop_token stop)
{
    ReviewSubmissionResult result;
    try {
        const std::vector<ReviewIteration> iterations = co_await IterationsAsync(pullRequest, prompts, stop);
        // The list runs from oldest to newest, so the last entry gives both the number drafts are
        // checked against and the commit the review is tied to.
        const ReviewIteration latest = iterations.back();

        // Each draft once, in submission order within each part.
        std::vector<CommentDraft> fitting;
        std::vector<CommentDraft> oneByOne;
        for (const CommentDraft& draft : submission.Drafts) {
            // Duplicates are found by comparing whole drafts, not ids, and both lists are searched
            // because an equal draft may have landed in either.
            const bool seen = std::find(fitting.begin(), fitting.end(), draft) != fitting.end()
                              || std::find(oneByOne.begin(), oneByOne.end(), draft) != oneByOne.end();
            if (seen)
                continue;
            if (FitsReview(draft, latest.Number))
                fitting.push_back(draft);
            else
                oneByOne.push_back(draft);
        }

        // These go first, while no pending review exists: if one of them fails, there is nothing
        // to delete and no vote has been cast.
        for (const CommentDraft& draft : oneByOne) {
            ReviewComment comment;
            if (draft.ThreadId) {
                comment = co_await ReplyAsync(pullRequest, *draft.ThreadId, draft.Content, prompts, stop);
            } else {
                const ReviewThread thread =
                    co_await CreateThreadAsync(pullRequest, draft.Anchor, draft.Iteration, draft.BaseIteration, draft.Content, prompts, stop);
                comment = thread.Comments.front();
            }
            // Recorded at once, so that a failure at a later draft still reports this one as
            // posted.
            result.Posted.insert_or_assign(draft.Id, std::move(comment));
        }

        // With no fitting drafts and no vote there is nothing to put in a review, so none is
        // started.
        if (fitting.empty() && !submission.Vote)
            co_return result;
        // COMMENT publishes the drafts without a verdict; a vote replaces both the event and the
        // body.
        GhReviewRequest review{QStringLiteral("COMMENT"), QString()};
        if (submission.Vote)
            review = ReviewFor(*submission.Vote);
        // The comments come back only once the review is submitted. If PostReviewAsync throws,
        // none of its drafts enter Posted, in keeping with the deletion of the pending review that
        // held them.
        const std::vector<std::pair<QString, ReviewComment>> added =
            co_await PostReviewAsync(pullRequest, latest.SourceCommit, fitting, review, prompts, stop);
        for (const auto& [draftId, comment] : added)
            result.Posted.insert_or_assign(draftId, comment);
        result.Voted = submission.Vote.has_value();
    } catch (const PullRequestProviderException& failure) {
        result.Voted = false;
        result.Failure = std::make_shared<const PullRequestProviderException>(failure);
    } catch (const OperationCanceledException&) {
        // Cancelled before anything was posted, the call ends as an ordinary cancellation.
        // Otherwise the result has to reach the caller, or it would not learn which drafts are on
        // GitHub.
        if (result.Posted.empty())
            throw;
        result.Voted = false;
        result.Failure = ReviewSubmissionResult::CancelledAfterPosting();
    }
    co_return result;
}

// Starts a pending review, adds the drafts to it and submits it, which publishes them together.
// The pairs returned hold the draft id and the comment it became, in the order of the drafts.
QCoro::Task<std::vector<std::pair<QString, ReviewComment>>> GitHubPullRequestProvider::PostReviewAsync(
    PullRequestRef pullRequest, QString headCommit, std::vector<CommentDraft> drafts, GhReviewRequest review, SignInPrompts prompts,
    std::stop_token stop)
{
    // Of these settings only the pull request's node id is used.
    const GqlPullRequestData settings =
        co_await PullRequestDataAsync(pullRequest, GitHubQueries::PullRequestMergeSettings, prompts, stop);
    const QString pullRequestId = NodeIdOf(settings, pullRequest);

    GraphQlVariables start;
    start.Set(QStringLiteral("pullRequestId"), pullRequestId);
    // Ties the review to the commit the drafts were checked against, so that a push in the
    // meantime does not change which lines they refer to.
    start.Set(QStringLiteral("commitOID"), headCommit);
    const GqlMutationData started = co_await MutateAsync(pullRequest, GitHubQueries::AddReview, start, prompts, stop);
    const QString reviewId = started.Result && started.Result->PullRequestReview ? started.Result->PullRequestReview->Id : QString();
    if (reviewId.isEmpty())
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("GitHub did not start the review."));

    // From here a pending review exists on GitHub; it would block the user's next review, so
    // every way out but its submission deletes it.
    std::vector<std::pair<QString, ReviewComment>> added;
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // clean-up runs after the handler has ended.
    std::exception_ptr failure;
    try {
        for (const CommentDraft& draft : drafts) {
            const GraphQlVariables variables = ReviewVariables(reviewId, draft);
            const QString document = draft.ThreadId ? GitHubQueries::AddReviewReply : GitHubQueries::AddReviewThread;
            const GqlMutationData answer = co_await MutateAsync(pullRequest, document, variables, prompts, stop);
            const std::optional<GqlComment> comment = AddedComment(answer);
            if (!comment)
                throw PullRequestProviderException(Kind::Failed, QStringLiteral("GitHub did not add a comment to the review."));
            added.emplace_back(draft.Id, GitHubMapper::ToComment(*comment));
        }
        GraphQlVariables submit;
        submit.Set(QStringLiteral("reviewId"), reviewId);
        submit.Set(QStringLiteral("event"), review.Event);
        // Null and empty are told apart: a null body, as in a plain COMMENT or APPROVE, is sent as
        // null and not as an empty text.
        if (review.Body.isNull())
            submit.Set(QStringLiteral("body"), nullptr);
        else
            submit.Set(QStringLiteral("body"), review.Body);
        co_await MutateAsync(pullRequest, GitHubQueries::SubmitReview, submit, prompts, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on cancellation too, since the handler above catches everything. The original
    // exception goes on to SubmitReviewAsync, which tells the two kinds apart.
    if (failure) {
        co_await DeleteReviewAsync(pullRequest, reviewId, prompts);
        std::rethrow_exception(failure);
    }
    co_return added;
}

QCoro::Task<void> GitHubPullRequestProvider::DeleteReviewAsync(PullRequestRef pullRequest, QString reviewId, SignInPrompts prompts)
{
    std::stop_source limit;
    // The lambda's copy of the stop source shares its state with limit, so the timer stops the
    // request below. The timer stays in a local so that it lives until that request has ended.
    const std::unique_ptr<ITimer> timer = m_time.CreateTimer([limit]() mutable { limit.request_stop(); }, DeleteReviewLimit, 0ms);
    GraphQlVariables variables;
    variables.Set(QStringLiteral("reviewId"), reviewId);
    // The failure that ended the submission is what the caller hears of, whatever becomes
    // of the clean-up.
    try {
        co_await MutateAsync(std::move(pullRequest), GitHubQueries::DeleteReview, std::move(variables), prompts, limit.get_token());
    } catch (const PullRequestProviderException&) {
    } catch (const OperationCanceledException&) {
    }
}

// The mutations address a pull request by its GraphQL node id, not by its number. A missing
// repository, pull request or id all end in the same NotFound, so callers get a usable id or an
// exception.
QString GitHubPullRequestProvider::NodeIdOf(const GqlPullRequestData& data, const PullRequestRef& pullRequest)
{
    if (!data.Repository || !data.Repository->PullRequest || data.Repository->PullRequest->Id.isEmpty())
        throw PullRequestProviderException(Kind::NotFound, QStringLiteral("GitHub could not find pull request #%1.").arg(pullRequest.Number));
    return data.Repository->PullRequest->Id;
}

} // namespace velmor
