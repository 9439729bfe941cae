/*
 * Checks how review comments are written: as drafts kept until a review is submitted, as direct
 * posts, and through composers that hold unsent text. Tests build drafts with DraftThread or
 * DraftReply, store them with AddToReview or SetDrafts, and then submit or post. They compare
 * three places: the view model's own lists, the stored review state, and the calls the fake
 * service recorded. A draft leaves the first two once it is posted, and a draft that came from an
 * agent leaves its origin behind under the id of the posted comment.
 */
#include "ReviewCommentsFixture.h"

#include "App/ViewModels/CommentComposerViewModel.h"

namespace velmor {
namespace {

using test::Await;
using test::CommentBy;
using test::LinesOf;

// The origin of a draft suggested by an agent. `edited` tells whether the user changed the text,
// which the attribution footer words differently.
CommentOrigin FromAgent(bool edited = false)
{
    return {QStringLiteral("agent"), QStringLiteral("Reviewer Bot"), QStringLiteral("s1"), edited};
}

class ReviewCommentsDraftsTest : public test::ReviewCommentsFixture
{
protected:
    // Three new-thread drafts on lines of a.txt, the second from an agent.
    std::vector<CommentDraft> ThreeDrafts(ReviewCommentsViewModel& comments) const
    {
        std::vector<CommentDraft> drafts;
        for (int i = 0; i < 3; ++i)
            drafts.push_back(comments.DraftThread(LinesOf(QStringLiteral("a.txt"), i, i), QStringLiteral("draft %1").arg(i + 1)));
        drafts[1].Origin = FromAgent();
        return drafts;
    }
};

TEST_F(ReviewCommentsDraftsTest, DraftsAreAddedReplacedEditedAndDiscardedAndReadBackAfterARestart)
{
    // Iteration 2 is compared with iteration 1, and new drafts record this pair.
    auto comments = MakeComments(2, 1);
    EXPECT_EQ(comments->SubmitText(), QStringLiteral("Submit review"));
    EXPECT_EQ(comments->PendingSummary(), QStringLiteral("0 pending in your review"));

    CommentDraft first = comments->DraftThread(LinesOf(QStringLiteral("a.txt"), 0, 1), QStringLiteral("first"));
    EXPECT_EQ(first.Id.size(), 32);
    EXPECT_EQ(first.Id, first.Id.toLower());
    EXPECT_EQ(first.Iteration, 2);
    EXPECT_EQ(first.BaseIteration, 1);
    // The fixture's clock gives the time, so the exact value can be compared.
    EXPECT_EQ(first.CreatedAt, Time.GetUtcNow());
    first.Origin = FromAgent();
    const CommentDraft reply = comments->DraftReply(QStringLiteral("t1"), QStringLiteral("reply"));
    const CommentDraft onPullRequest = comments->DraftThread(std::nullopt, QStringLiteral("overall"));
    // Connected after the drafts are built, so the count covers the five writes below: three
    // additions, one replacement and one edit.
    int changed = 0;
    QObject::connect(comments.get(), &ReviewCommentsViewModel::Changed, [&changed] { ++changed; });

    Await(comments->AddToReview(first));
    Await(comments->AddToReview(reply));
    Await(comments->AddToReview(onPullRequest));
    // The copy keeps the id of the reply, so adding it replaces that draft in its place. The
    // review still holds three drafts.
    CommentDraft replaced = reply;
    replaced.Content = QStringLiteral("reply, reworded");
    Await(comments->AddToReview(replaced));
    Await(comments->UpdateDraft(first.Id, QStringLiteral("first, edited")));
    EXPECT_EQ(changed, 5);
    EXPECT_EQ(comments->SubmitText(), QStringLiteral("Submit review (3)"));
    EXPECT_EQ(comments->PendingSummary(), QStringLiteral("3 pending in your review"));

    // Another iteration compared: the draft on lines is elsewhere, the others never are.
    Panel->ShownComparison = m_session->Compare(2);
    // The comparison was set straight on the panel, so the rows are recomputed by hand here.
    comments->ApplySummaries();
    QStringList rows;
    for (const PendingDraftViewModel& row : comments->PendingDrafts()) {
        rows.append(QStringList{row.Location(), row.Excerpt(), row.ComparisonText(), row.IsElsewhere() ? QStringLiteral("elsewhere") : QString()}
                        .join(QLatin1Char('|')));
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("a.txt:2|first, edited|Iterations 1 \u2192 2|elsewhere"),
                                 QStringLiteral("Reply|reply, reworded|Iteration 0|"),
                                 QStringLiteral("Pull request|overall|Iterations 1 \u2192 2|")}));

    // The old view model goes away and a new store reads the same folder, so what follows can come
    // from the saved file alone.
    comments.reset();
    Slot = ReviewStateSlot::ForPullRequest(std::make_shared<JsonReviewStateStore>(m_data.path()), Ref);
    comments = MakeComments(2, 1);
    ASSERT_EQ(comments->Drafts().size(), 3u);
    EXPECT_EQ(comments->Drafts()[0].Content, QStringLiteral("first, edited"));
    // UpdateDraft marked the agent's draft as edited. The mark has to survive the restart, because
    // the footer is worded from it at posting time.
    EXPECT_TRUE(comments->Drafts()[0].Origin->Edited);
    EXPECT_EQ(comments->Drafts()[1], replaced);

    Await(comments->DiscardDraft(reply.Id));
    EXPECT_EQ(Stored().Drafts.size(), 2u);
    // With the reply gone, row 0 is the draft on a.txt. Discarding by row and by id both reach the
    // stored state, where the comment on the pull request remains.
    Await(comments->DiscardPending(comments->PendingDrafts()[0]));
    EXPECT_EQ(Stored().Drafts, std::vector<CommentDraft>{onPullRequest});
}

TEST_F(ReviewCommentsDraftsTest, ASubmissionPostsEveryDraftAsOneReviewAndRecordsTheAgentsOrigins)
{
    const auto comments = MakeComments(2, 1);
    Await(comments->SetDrafts(ThreeDrafts(*comments)));
    // Forgets the calls made while setting up, so the whole list can be compared below.
    Provider->Calls.clear();

    EXPECT_TRUE(Await(comments->SubmitReviewAsync(ReviewVote::Approved)));
    // The order is part of the check: the drafts as stored, then the vote, then a reload of the
    // threads. "@2/1" is iteration 2 against base 1. The footer is added to the agent's draft
    // alone.
    EXPECT_EQ(Provider->Calls, (QStringList{QStringLiteral("SubmitReview #7 drafts=3 vote=Approved"),
                                           QStringLiteral("CreateThread a.txt:0 @2/1: draft 1"),
                                           QStringLiteral("CreateThread a.txt:1 @2/1: draft 2\n\n*Suggested by Reviewer Bot before posting.*"),
                                           QStringLiteral("CreateThread a.txt:2 @2/1: draft 3"), QStringLiteral("Vote me Approved"),
                                           QStringLiteral("GetThreads #7 @2/1")}));
    EXPECT_TRUE(comments->Drafts().empty());
    const ReviewState stored = Stored();
    EXPECT_TRUE(stored.Drafts.empty());
    // One origin for three posts, since the other two drafts were the user's own. It is filed
    // under c2, the id the second posted comment got from the service.
    ASSERT_EQ(stored.CommentOrigins.Count(), 1);
    EXPECT_EQ(*stored.CommentOrigins.Find(QStringLiteral("c2")), FromAgent());
    EXPECT_FALSE(Panel->Error.has_value());
}

// Drafts leave the review one by one as they are posted, so submitting again after a failure does
// not post the first ones twice.
TEST_F(ReviewCommentsDraftsTest, ASubmissionThatFailsPartWayKeepsExactlyTheDraftsNotPosted)
{
    const auto comments = MakeComments(2, 1);
    std::vector<CommentDraft> drafts = ThreeDrafts(*comments);
    // The draft that will fail gets an origin too. The single origin expected below then shows
    // that origins are recorded for posted comments and not for all drafts.
    drafts[2].Origin = FromAgent(true);
    Await(comments->SetDrafts(drafts));
    // The third post fails, after draft 1 and draft 2 have reached the service.
    Provider->FailingPost = 3;

    EXPECT_FALSE(Await(comments->SubmitReviewAsync(std::nullopt)));
    EXPECT_EQ(comments->Drafts(), std::vector<CommentDraft>{drafts[2]});
    const ReviewState stored = Stored();
    EXPECT_EQ(stored.Drafts, std::vector<CommentDraft>{drafts[2]});
    ASSERT_EQ(stored.CommentOrigins.Count(), 1);
    EXPECT_TRUE(stored.CommentOrigins.Contains(QStringLiteral("c2")));
    EXPECT_EQ(Panel->Error, QStringLiteral("The fake service failed to post."));
    // No vote was given, so nothing follows "vote=".
    EXPECT_TRUE(Provider->Calls.contains(QStringLiteral("SubmitReview #7 drafts=3 vote=")));
    EXPECT_EQ(Provider->Calls.last(), QStringLiteral("GetThreads #7 @2/1")) << "the threads are reloaded all the same";
}

TEST_F(ReviewCommentsDraftsTest, ASubmissionWithoutDraftsStillCarriesTheVoteAndAVoteNeedsTheUser)
{
    const auto comments = MakeComments();
    Provider->Calls.clear();
    // An empty review is still sent when it carries a vote: drafts=0.
    EXPECT_TRUE(Await(comments->SubmitReviewAsync(ReviewVote::WaitingForAuthor)));
    EXPECT_EQ(Provider->Calls.first(), QStringLiteral("SubmitReview #7 drafts=0 vote=WaitingForAuthor"));

    Provider->Calls.clear();
    Panel->Signed.reset();
    // The missing user is noticed before the first call, so neither a review nor the reload
    // reaches the service.
    EXPECT_FALSE(Await(comments->SubmitReviewAsync(ReviewVote::Approved)));
    EXPECT_EQ(Panel->Error, QStringLiteral("Could not tell who is signed in, so the vote was not cast."));
    EXPECT_TRUE(Provider->Calls.isEmpty());
}

TEST_F(ReviewCommentsDraftsTest, TheAttributionFooterFollowsTheOriginAndTheSetting)
{
    const auto comments = MakeComments();
    CommentDraft draft = comments->DraftReply(QStringLiteral("t1"), QStringLiteral("Use a set."));
    // The user's own text gets no footer, whatever the setting.
    EXPECT_EQ(comments->ContentFor(draft), QStringLiteral("Use a set."));
    draft.Origin = FromAgent();
    EXPECT_EQ(comments->ContentFor(draft), QStringLiteral("Use a set.\n\n*Suggested by Reviewer Bot before posting.*"));
    draft.Origin->Edited = true;
    EXPECT_EQ(comments->ContentFor(draft), QStringLiteral("Use a set.\n\n*Suggested by Reviewer Bot and edited before posting.*"));
    // The setting is read when the content is made, so it also affects drafts written earlier. The
    // draft's own text stays without footer throughout.
    Attribute = false;
    EXPECT_EQ(comments->ContentFor(draft), QStringLiteral("Use a set."));

    Attribute = true;
    Provider->Calls.clear();
    // A direct post sends the same content as ContentFor and records the origin just as a
    // submission does, here under c1.
    EXPECT_TRUE(Await(comments->PostAsync(draft)));
    EXPECT_EQ(Provider->Calls.first(), QStringLiteral("Reply t1: Use a set.\n\n*Suggested by Reviewer Bot and edited before posting.*"));
    EXPECT_EQ(*Stored().CommentOrigins.Find(QStringLiteral("c1")), *draft.Origin);
}

TEST_F(ReviewCommentsDraftsTest, WritesReportFailuresReloadAndDoNothingWhereTheServiceCannotComment)
{
    const auto comments = MakeComments();
    Provider->Calls.clear();
    EXPECT_TRUE(Await(comments->SetThreadStatusAsync(QStringLiteral("t1"), ThreadStatus::Resolved)));
    EXPECT_TRUE(Await(comments->DeleteCommentAsync(QStringLiteral("t1"), QStringLiteral("c1"))));
    EXPECT_TRUE(Await(comments->EditCommentAsync(QStringLiteral("t1"), QStringLiteral("c1"), QStringLiteral("new"))));
    // Each write is followed by a reload, so the list shows what the service holds. Nothing
    // follows the slash in "@2/" because the comparison is with the merge base.
    EXPECT_EQ(Provider->Calls, (QStringList{QStringLiteral("SetThreadStatus t1 Resolved"), QStringLiteral("GetThreads #7 @2/"),
                                           QStringLiteral("DeleteComment t1/c1"), QStringLiteral("GetThreads #7 @2/"),
                                           QStringLiteral("EditComment t1/c1"), QStringLiteral("GetThreads #7 @2/")}));

    // Without credentials the write returns false and leaves a message for the panel.
    Provider->HasToken = false;
    EXPECT_FALSE(Await(comments->DeleteCommentAsync(QStringLiteral("t1"), QStringLiteral("c1"))));
    EXPECT_EQ(Panel->Error, QStringLiteral("No Fake credentials were found."));
    EXPECT_EQ(Provider->Calls.last(), QStringLiteral("GetThreads #7 @2/"));

    Provider->HasToken = true;
    EXPECT_TRUE(Await(comments->DeleteCommentAsync(QStringLiteral("t1"), QStringLiteral("c1"))));
    EXPECT_FALSE(Panel->Error.has_value()) << "a success clears the message";

    Provider->Offered.Comments = false;
    Provider->Calls.clear();
    // A marker text: it shows that a call on a service without comments neither sets a message nor
    // clears the one that is there.
    Panel->Error = QStringLiteral("kept");
    EXPECT_FALSE(Await(comments->PostAsync(comments->DraftReply(QStringLiteral("t1"), QStringLiteral("x")))));
    EXPECT_FALSE(Await(comments->SubmitReviewAsync(std::nullopt)));
    EXPECT_TRUE(Provider->Calls.isEmpty());
    EXPECT_EQ(Panel->Error, QStringLiteral("kept"));
}

// Two things are needed: the author is the signed-in user, and the comment is not flagged by the
// last argument of CommentBy. With nobody signed in, no comment counts as one's own.
TEST_F(ReviewCommentsDraftsTest, IsMineNeedsAPersonsCommentByTheSignedInUser)
{
    const auto comments = MakeComments();
    EXPECT_TRUE(comments->IsMine(CommentBy(QStringLiteral("c"), QStringLiteral("me"), QStringLiteral("x"))));
    EXPECT_FALSE(comments->IsMine(CommentBy(QStringLiteral("c"), QStringLiteral("me"), QStringLiteral("x"), true)));
    EXPECT_FALSE(comments->IsMine(CommentBy(QStringLiteral("c"), QStringLiteral("ann"), QStringLiteral("x"))));
    Panel->Signed.reset();
    EXPECT_FALSE(comments->IsMine(CommentBy(QStringLiteral("c"), QStringLiteral("me"), QStringLiteral("x"))));
}

TEST_F(ReviewCommentsDraftsTest, ComposersKeepUnsentTextUnderTheirKeysAndPostOrAddTheirDrafts)
{
    const auto comments = MakeComments(2, 1);
    const ThreadAnchor anchor = LinesOf(QStringLiteral("src/a.txt"), 3, 5);
    EXPECT_EQ(ReviewCommentsViewModel::ThreadKey(anchor), QStringLiteral("thread:Right:3-5:src/a.txt"));
    // A key is made of side, first line, last line and path. For lines -1 to -1 the second minus
    // sign is the separator, which gives "-1--1".
    EXPECT_EQ(ReviewCommentsViewModel::ThreadKey(LinesOf(QStringLiteral("b"), -1, -1, ThreadSide::Left)), QStringLiteral("thread:Left:-1--1:b"));
    EXPECT_EQ(ReviewCommentsViewModel::ReplyKey(QStringLiteral("t9")), QStringLiteral("reply:t9"));

    int closed = 0;
    auto composer = comments->ThreadComposer(anchor, QStringLiteral("int a;"), [&closed] { ++closed; });
    EXPECT_EQ(composer->Kind(), ComposerKind::NewThread);
    EXPECT_TRUE(composer->Text().isEmpty());
    composer->SetText(QStringLiteral("half a thought"));
    composer->Persist();
    // Persist() is not awaited, so Finish() has to come before the stored text is looked up.
    Finish();
    EXPECT_EQ(comments->ComposingText(QStringLiteral("thread:Right:3-5:src/a.txt")), QStringLiteral("half a thought"));
    // A second composer on the same lines starts with the unsent text, because both use the same
    // key. This is how text survives a closed composer.
    EXPECT_EQ(comments->ThreadComposer(anchor, std::nullopt, {})->Text(), QStringLiteral("half a thought"));

    Provider->Calls.clear();
    EXPECT_TRUE(composer->PostCommand()->CanExecute());
    Await(composer->PostAsync());
    Finish();
    EXPECT_EQ(Provider->Calls.first(), QStringLiteral("CreateThread src/a.txt:3 @2/1: half a thought"));
    // The callback runs on posting and not on Persist(), so the count is still 1 here.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Stored().Composing.Contains(QStringLiteral("thread:Right:3-5:src/a.txt"))) << "posting clears the unsent text";

    auto reply = comments->ReplyComposer(QStringLiteral("t9"), std::nullopt);
    EXPECT_FALSE(reply->IsExpanded());
    reply->SetText(QStringLiteral("later"));
    // Goes into the review as a draft instead of to the service. The draft takes the thread id
    // from the composer and the text typed so far.
    reply->AddToReview();
    Finish();
    ASSERT_EQ(comments->Drafts().size(), 1u);
    EXPECT_EQ(comments->Drafts()[0].ThreadId, QStringLiteral("t9"));
    EXPECT_EQ(comments->Drafts()[0].Content, QStringLiteral("later"));

    CommentComposerViewModel* discussion = comments->PullRequestComposer();
    // Repeated calls give the same composer, so text being typed for the pull request isn't lost
    // when a view asks again.
    EXPECT_EQ(comments->PullRequestComposer(), discussion);
    EXPECT_EQ(discussion->Kind(), ComposerKind::PullRequest);
    EXPECT_FALSE(discussion->AnchoredText().has_value());
}

TEST_F(ReviewCommentsDraftsTest, EditComposersNeedTheirCommentOrDraftAndCommentEditing)
{
    const auto comments = MakeComments();
    // Puts one thread with one comment into the view model without asking the service; the lookups
    // below search this list.
    comments->ApplyThreads({{QStringLiteral("t1"), LinesOf(QStringLiteral("a.txt"), 0, 0), ThreadStatus::Active,
                             {CommentBy(QStringLiteral("c1"), QStringLiteral("me"), QStringLiteral("typo here"))}}});
    EXPECT_EQ(comments->EditComposer(QStringLiteral("t1"), QStringLiteral("c1"), std::nullopt, {}), nullptr)
        << "the service cannot edit comments";

    Provider->Offered.EditComments = true;
    // An unknown thread and an unknown comment in a known thread both give null, so callers have
    // to check the result.
    EXPECT_EQ(comments->EditComposer(QStringLiteral("t2"), QStringLiteral("c1"), std::nullopt, {}), nullptr);
    EXPECT_EQ(comments->EditComposer(QStringLiteral("t1"), QStringLiteral("c2"), std::nullopt, {}), nullptr);
    auto edit = comments->EditComposer(QStringLiteral("t1"), QStringLiteral("c1"), std::nullopt, {});
    ASSERT_NE(edit, nullptr);
    // Editing starts from the comment's present text and saves straight to the service; an
    // existing comment can't be added to a review.
    EXPECT_EQ(edit->Text(), QStringLiteral("typo here"));
    EXPECT_EQ(edit->PostText(), QStringLiteral("Save"));
    EXPECT_FALSE(edit->CanAddToReview());
    edit->SetText(QStringLiteral("fixed"));
    Provider->Calls.clear();
    Await(edit->PostAsync());
    EXPECT_EQ(Provider->Calls.first(), QStringLiteral("EditComment t1/c1"));
    // The text is emptied after a successful save.
    EXPECT_TRUE(edit->Text().isEmpty());

    EXPECT_EQ(comments->DraftComposer(QStringLiteral("nope"), std::nullopt, {}), nullptr);
    CommentDraft draft = comments->DraftThread(LinesOf(QStringLiteral("a.txt"), 0, 0), QStringLiteral("first"));
    draft.Origin = FromAgent();
    Await(comments->AddToReview(draft));
    int closed = 0;
    auto draftEdit = comments->DraftComposer(draft.Id, std::nullopt, [&closed] { ++closed; });
    ASSERT_NE(draftEdit, nullptr);
    EXPECT_EQ(draftEdit->Text(), QStringLiteral("first"));
    draftEdit->SetText(QStringLiteral("second"));
    // For a draft, posting means storing the new text in the review. The draft stays there, the
    // composer closes, and the agent's origin is marked as edited.
    Await(draftEdit->PostAsync());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(comments->Drafts()[0].Content, QStringLiteral("second"));
    EXPECT_TRUE(comments->Drafts()[0].Origin->Edited);
}

} // namespace
} // namespace velmor
