/*
 * Checks how a review is published: drafts are posted one by one in the order given, then the vote
 * is cast. A fake provider logs each call as text and can be told to fail at a certain post or at
 * the vote. A provider failure is returned inside the result together with what was already
 * posted, while a missing provider, a vote without a reviewer and a cancellation are thrown and
 * give no result.
 */
#include "Review/ReviewSubmissionResult.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/OperationCanceledException.h"

#include "Await.h"
#include "fakes/FakePullRequestProvider.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakePullRequestProvider;

// The content is "text " plus the id, so a posted comment can be traced to its draft. Iteration 2
// and base 1 appear in the log as @2/1.
CommentDraft NewThread(const QString& id, std::optional<ThreadAnchor> anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 4, 4})
{
    CommentDraft draft;
    draft.Id = id;
    draft.Content = QStringLiteral("text ") + id;
    draft.Anchor = std::move(anchor);
    draft.Iteration = 2;
    draft.BaseIteration = 1;
    return draft;
}

// The default anchor is kept on purpose: the thread id must win over it and make the draft a
// reply.
CommentDraft Reply(const QString& id, const QString& threadId)
{
    CommentDraft draft = NewThread(id);
    draft.ThreadId = threadId;
    return draft;
}

const ReviewIdentity Alice{QStringLiteral("alice"), QStringLiteral("Alice")};

struct SubmissionCase
{
    const char* Name;
    ReviewSubmission Submission;
    // Counts posts from 1, replies included: with 3, d1 and the reply d2 succeed and d3 fails.
    std::optional<int> FailingPost;
    bool FailVote;
    // Includes the call that failed, so the log can be longer than the list of posted drafts.
    QStringList Calls;
    // In order of draft id, not of posting: r is sent before p, yet p is listed first.
    QStringList Posted; // draft ids
    bool Voted;
    bool Failed;
};

TEST(ReviewSubmissionTest, PostsDraftsInOrderThenVotesAndStopsAtTheFirstProviderFailure)
{
    // The second draft is a reply, so the failure at the third post also shows that both kinds
    // share one count.
    const std::vector<CommentDraft> five{NewThread(QStringLiteral("d1")), Reply(QStringLiteral("d2"), QStringLiteral("t9")),
                                         NewThread(QStringLiteral("d3")), NewThread(QStringLiteral("d4")),
                                         NewThread(QStringLiteral("d5"))};
    const SubmissionCase cases[] = {
        {"nothing to publish completes at once", {}, std::nullopt, false, {}, {}, false, false},
        {"a vote alone is cast", {{}, ReviewVote::Approved, Alice}, std::nullopt, false, {QStringLiteral("Vote alice Approved")}, {}, true, false},
        {"a reply draft is a reply even with an anchor, and an unanchored draft is a pull-request thread",
         {{Reply(QStringLiteral("r"), QStringLiteral("t7")), NewThread(QStringLiteral("p"), std::nullopt)}, std::nullopt, std::nullopt},
         std::nullopt,
         false,
         {QStringLiteral("Reply t7: text r"), QStringLiteral("CreateThread (pull request) @2/1: text p")},
         {QStringLiteral("p"), QStringLiteral("r")},
         false,
         false},
        {"the third of five failing keeps the first two and casts no vote",
         {five, ReviewVote::Rejected, Alice},
         3,
         false,
         {QStringLiteral("CreateThread a.txt:4 @2/1: text d1"), QStringLiteral("Reply t9: text d2"),
          QStringLiteral("CreateThread a.txt:4 @2/1: text d3")},
         {QStringLiteral("d1"), QStringLiteral("d2")},
         false,
         true},
        {"a failed vote keeps every draft posted",
         {{NewThread(QStringLiteral("d1"))}, ReviewVote::WaitingForAuthor, Alice},
         std::nullopt,
         true,
         {QStringLiteral("CreateThread a.txt:4 @2/1: text d1"), QStringLiteral("Vote alice WaitingForAuthor")},
         {QStringLiteral("d1")},
         false,
         true},
    };
    for (const SubmissionCase& row : cases) {
        // A new provider for each row keeps the call log and the post count from carrying over.
        FakePullRequestProvider provider;
        provider.FailingPost = row.FailingPost;
        provider.FailVote = row.FailVote;
        const PullRequestRef pullRequest{provider.Repository(QStringLiteral("o"), QStringLiteral("r")), 5};

        const ReviewSubmissionResult result =
            Await(ReviewSubmissionResult::PostOneByOneAsync(&provider, pullRequest, row.Submission, {}, {}));

        EXPECT_EQ(provider.Calls, row.Calls) << row.Name;
        QStringList posted;
        for (const auto& [draftId, comment] : result.Posted) {
            posted.append(draftId);
            // Ties each id to the comment made from its own draft; a result that mixed up two
            // comments would fail here.
            EXPECT_EQ(comment.Content, QStringLiteral("text ") + draftId) << row.Name;
        }
        EXPECT_EQ(posted, row.Posted) << row.Name;
        EXPECT_EQ(result.Voted, row.Voted) << row.Name;
        EXPECT_EQ(result.Failure != nullptr, row.Failed) << row.Name;
        // Failure is empty after a full success, so it is tested before its kind is read.
        if (result.Failure) {
            EXPECT_EQ(result.Failure->Kind(), PullRequestProviderErrorKind::Failed) << row.Name;
        }
    }
}

// The reviewer is checked only when the vote's turn comes. By then both drafts are with the
// provider, and the exception leaves the caller without a list of what was posted.
TEST(ReviewSubmissionTest, AVoteWithoutAReviewerFailsAfterTheDraftsArePosted)
{
    FakePullRequestProvider provider;
    const PullRequestRef pullRequest{provider.Repository(QStringLiteral("o"), QStringLiteral("r")), 5};
    const ReviewSubmission submission{{NewThread(QStringLiteral("d1")), NewThread(QStringLiteral("d2"))}, ReviewVote::Approved, std::nullopt};
    try {
        Await(ReviewSubmissionResult::PostOneByOneAsync(&provider, pullRequest, submission, {}, {}));
        FAIL() << "expected an argument failure";
    } catch (const ArgumentException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("A vote needs a reviewer."));
        EXPECT_EQ(failure.ParamName(), QStringLiteral("submission"));
    }
    // Both calls are posts; the vote never reached the provider.
    EXPECT_EQ(provider.Calls.size(), 2);
}

TEST(ReviewSubmissionTest, MissingProviderAndCancellationEndWithoutAResult)
{
    // The null check wins over the otherwise empty arguments, and the exception surfaces through
    // the awaited task.
    EXPECT_THROW(Await(ReviewSubmissionResult::PostOneByOneAsync(nullptr, {}, {}, {}, {})), ArgumentNullException);

    FakePullRequestProvider provider;
    std::stop_source stop;
    // Stop is requested before the work starts, so the token must be looked at before the first
    // draft is posted; otherwise d1 would appear in the call log.
    stop.request_stop();
    EXPECT_THROW(Await(ReviewSubmissionResult::PostOneByOneAsync(&provider, {}, {{NewThread(QStringLiteral("d1"))}}, {}, stop.get_token())),
                 OperationCanceledException);
    EXPECT_TRUE(provider.Calls.isEmpty());
}

} // namespace
} // namespace velmor
