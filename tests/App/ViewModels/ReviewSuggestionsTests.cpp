/*
 * Follows review agents' suggestions through their life in an open document: delivered, shown as
 * cards and rows, then dismissed, drafted or posted. Tests deliver through Take, which hands the
 * batch to the document and waits for pending work, and then act through the suggestions view
 * model, the composer or the document. Results are checked in several places that must agree: the
 * view model's status, the stored review state, the drafts and the calls recorded by the fake
 * provider. Suggestions are addressed by a key made of source and id, and each belongs to one
 * comparison of iterations, which decides where its card may appear.
 */
#include "PullRequestTestSupport.h"

#include "App/Controls/Model/ComposerRequest.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "common/Await.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;
using test::PullRequestHarness;

// Lines count from zero, so this anchor is the first line and is shown to the user as "a.txt:1".
const ThreadAnchor OnA{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0};
const ThreadAnchor OnB{QStringLiteral("b.txt"), ThreadSide::Right, 0, 0};

// A suggestion of `source` on `anchor`, made on iteration 3 against the merge base unless
// said otherwise.
StoredSuggestion Suggested(const QString& id, const ThreadAnchor& anchor = OnA, int iteration = 3, std::optional<int> base = std::nullopt,
                           const QString& source = QStringLiteral("agent"))
{
    StoredSuggestion suggestion;
    // The text has two lines on purpose: a row's excerpt shows only the first, while drafts and
    // posted comments must carry both.
    suggestion.Suggestion = ReviewSuggestion{id, anchor, SuggestionCategory::BugRisk, QStringLiteral("Check the letter.\nIt may be wrong."),
                                             QString(), std::nullopt};
    suggestion.SourceId = source;
    suggestion.SourceName = source == QLatin1String("agent") ? QStringLiteral("Review Bot") : QStringLiteral("Other Bot");
    suggestion.Iteration = iteration;
    suggestion.BaseIteration = base;
    return suggestion;
}

QString Key(const QString& id, const QString& source = QStringLiteral("agent"))
{
    // The source is part of the key, so two agents may use the same id without clashing: s1 from
    // agent gives "suggestion:agent:s1".
    return QStringLiteral("suggestion:") + source + QLatin1Char(':') + id;
}

// Pull request 7 open in a document, its third iteration compared with the merge base and
// a.txt shown.
class ReviewSuggestionsTest : public ::testing::Test
{
protected:
    ReviewSuggestionsTest()
    {
        // The document is opened before the signal is connected, so reveals raised while it opens
        // are not recorded.
        h.Open(document);
        reveals = std::make_shared<std::vector<std::pair<int, int>>>();
        // The lambda keeps its own share of the list. The reveals member is destroyed before the
        // harness, and a late signal would otherwise write to a list that is gone.
        QObject::connect(&document, &DocumentViewModel::RevealRequested, &document,
                         [r = reveals](int side, int line) { r->emplace_back(side, line); });
    }

    // Looked up on each call through the document's pull request, so it can be used only while one
    // is open.
    ReviewSuggestionsViewModel& Suggestions() { return *document.PullRequest()->Suggestions(); }
    ReviewCommentsViewModel& Comments() { return *document.PullRequest()->Comments(); }

    SuggestionDeliveryReply Take(std::vector<StoredSuggestion> suggestions, const QString& source = QStringLiteral("agent"))
    {
        // The name is copied out before the list is moved away below. An empty delivery has no
        // first element to read, so its name stays empty.
        const QString name = suggestions.empty() ? QString() : suggestions.front().SourceName;
        SuggestionDeliveryReply reply = document.TakeSuggestions(SuggestionDelivery{document.ReviewKey().value_or(QString()), source, name, std::move(suggestions)});
        // Waits for work the delivery started, so that callers can read cards and stored state
        // straight away.
        DocumentHarness::SettleAll();
        return reply;
    }

    QStringList CardIds() const { return test::CardIdsOf(document); }

    // Each open row as "location elsewhere?".
    QStringList Rows()
    {
        QStringList rows;
        for (const SuggestionSummaryViewModel& row : Suggestions().Open())
            rows.append(row.Location() + (row.IsElsewhere() ? QStringLiteral(" elsewhere") : QString()));
        return rows;
    }

    std::optional<SuggestionStatus> StatusOf(const QString& key)
    {
        const StoredSuggestion* found = Suggestions().Find(key);
        // A key that matches nothing gives no status, which differs from any real one in a
        // comparison.
        return found ? std::optional(found->Status) : std::nullopt;
    }

    // What the fake service was asked to post, after the call's own words.
    QStringList Posted() const
    {
        QStringList posted;
        for (const QString& call : h.Provider->Calls) {
            if (call.startsWith(QLatin1String("CreateThread")))
                posted.append(call.section(QStringLiteral(": "), 1));
        }
        return posted;
    }

    void Attribute()
    {
        // Posted comments get their footer naming the agent when this setting is on, so tests that
        // check the footer call this before posting.
        Await(h.Window->UpdateSettings([](AppSettings settings) {
            settings.AttributeAiSuggestions = true;
            return settings;
        }));
    }

    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    std::shared_ptr<std::vector<std::pair<int, int>>> reveals;
};

TEST_F(ReviewSuggestionsTest, ADeliveryReplacesTheSourcesOpenOnesAndIgnoresThoseTheUserActedOn)
{
    EXPECT_EQ(Take({Suggested(QStringLiteral("s1")), Suggested(QStringLiteral("s2")), Suggested(QStringLiteral("s3"))}),
              (SuggestionDeliveryReply{true, {}}));
    EXPECT_EQ(document.SuggestionsNotice(), QStringLiteral("Review Bot suggested 3 comments."));
    EXPECT_EQ(Suggestions().Heading(), QStringLiteral("Suggested by Review Bot (3)"));
    // From here s1 is dismissed and s2 is a draft, while s3 stays open. The next delivery meets
    // all three cases at once.
    Await(Suggestions().Dismiss(Key(QStringLiteral("s1"))));
    Await(Suggestions().AddToReview(Key(QStringLiteral("s2"))));

    const SuggestionDeliveryReply again = Take({Suggested(QStringLiteral("s1")), Suggested(QStringLiteral("s2")), Suggested(QStringLiteral("s4")),
                                                Suggested(QStringLiteral("s5"))});
    // The numbers are positions in the delivered list, 0 for s1 and 1 for s2. A suggestion that is
    // only drafted gets the same "already posted" answer as a posted one.
    EXPECT_EQ(again, (SuggestionDeliveryReply{true,
                                              {SuggestionProblem{0, QStringLiteral("The user already dismissed it.")},
                                               SuggestionProblem{1, QStringLiteral("The user already posted it.")}}}));
    // The notice counts what was accepted, s4 and s5, not the four that were sent.
    EXPECT_EQ(document.SuggestionsNotice(), QStringLiteral("Review Bot suggested 2 comments."));
    EXPECT_FALSE(Suggestions().Find(Key(QStringLiteral("s3")))) << "the source's open one was replaced";
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s1"))), SuggestionStatus::Dismissed);
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s2"))), SuggestionStatus::Drafted);
    // The four are s1, s2, s4 and s5: those the user acted on are kept beside the new ones, and s3
    // is gone from storage too.
    EXPECT_EQ(h.StoredState().Suggestions.size(), 4u);
    EXPECT_EQ(Suggestions().Heading(), QStringLiteral("Suggested by Review Bot (2)"));

    EXPECT_EQ(Take({Suggested(QStringLiteral("x"), OnB, 3, std::nullopt, QStringLiteral("other"))}, QStringLiteral("other")).Ignored.size(), 0u);
    EXPECT_EQ(document.SuggestionsNotice(), QStringLiteral("Other Bot suggested 1 comment."));
    // A delivery replaces open suggestions of its own source only, so s4 and s5 stay open beside
    // x. With two sources the heading no longer names one agent.
    EXPECT_EQ(Suggestions().Heading(), QStringLiteral("Suggested by review agents (3)"));

    // Cleared first, because the earlier notice would otherwise hide whether the next delivery
    // raised one.
    document.DismissSuggestionsNotice();
    EXPECT_EQ(Take({Suggested(QStringLiteral("s1"))}).Ignored.size(), 1u);
    EXPECT_FALSE(document.SuggestionsNotice()) << "nothing was accepted";

    // The command is cast to its asynchronous type so the test can await its end; a plain Execute
    // would give nothing to wait for.
    Await(static_cast<AsyncRelayCommand*>(Suggestions().DismissAllCommand())->ExecuteAsync({}));
    EXPECT_EQ(Suggestions().Heading(), QStringLiteral("Suggested by review agents (0)"));
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s2"))), SuggestionStatus::Drafted) << "dismissing all leaves drafted ones";
    // Dismissing all reaches across sources, so the other agent's x is dismissed as well.
    EXPECT_EQ(StatusOf(Key(QStringLiteral("x"), QStringLiteral("other"))), SuggestionStatus::Dismissed);
}

TEST_F(ReviewSuggestionsTest, CardsShowOnlyOnTheIterationsTheAgentReviewed)
{
    // Both on b.txt, which iterations 1 to 2 and the whole pull request both change.
    Take({Suggested(QStringLiteral("now"), OnB), Suggested(QStringLiteral("then"), OnB, 2, 1)});
    document.Files()->Select(QStringLiteral("b.txt"));
    DocumentHarness::SettleAll();
    // The document shows iteration 3 against the merge base, so only "now" gets a card, though
    // both suggestions sit on the same line of the same file.
    EXPECT_EQ(CardIds(), QStringList{Key(QStringLiteral("now"))});
    // The list, unlike the cards, keeps suggestions of other comparisons and marks them as
    // elsewhere.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("b.txt:1"), QStringLiteral("b.txt:1 elsewhere")}));
    EXPECT_EQ(Suggestions().Open()[1].ComparisonText(), QStringLiteral("Iterations 1 \u2192 2"));
    EXPECT_EQ(Suggestions().Open()[0].ComparisonText(), QStringLiteral("Iteration 3"));
    EXPECT_EQ(Suggestions().Open()[0].Excerpt(), QStringLiteral("Check the letter."));
    EXPECT_EQ(Suggestions().Open()[0].CategoryText(), QStringLiteral("Bug risk"));

    document.SetShowAiSuggestions(false);
    // Hiding takes effect at once, with nothing to wait for, and removes only the cards; the
    // suggestions stay as they were.
    EXPECT_TRUE(CardIds().isEmpty());
    document.SetShowAiSuggestions(true);

    ASSERT_TRUE(document.PullRequest()->ShowComparison(2, 1));
    DocumentHarness::SettleAll();
    // The file is chosen again after the comparison has settled, so that the cards read next
    // belong to b.txt in the new comparison.
    document.Files()->Select(QStringLiteral("b.txt"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(CardIds(), QStringList{Key(QStringLiteral("then"))});
    // The rows keep their order and only the mark moves to the other one. Going back to iteration
    // 3 below must restore the first state exactly.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("b.txt:1 elsewhere"), QStringLiteral("b.txt:1")}));

    ASSERT_TRUE(document.PullRequest()->ShowComparison(3, std::nullopt));
    DocumentHarness::SettleAll();
    document.Files()->Select(QStringLiteral("b.txt"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(CardIds(), QStringList{Key(QStringLiteral("now"))});
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("b.txt:1"), QStringLiteral("b.txt:1 elsewhere")}));
}

TEST_F(ReviewSuggestionsTest, DismissingHidesTheCardAndReactingKeepsItOpen)
{
    Take({Suggested(QStringLiteral("s1")), Suggested(QStringLiteral("s2"))});
    Await(Suggestions().React(Key(QStringLiteral("s1")), SuggestionReaction::Liked));
    EXPECT_EQ(Suggestions().Find(Key(QStringLiteral("s1")))->Reaction, SuggestionReaction::Liked);
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s1"))), SuggestionStatus::Open);
    // An empty variant takes the reaction back, and the next call shows that a variant may also
    // hold the reaction's name as text. Neither changes whether the suggestion is open.
    Await(Suggestions().React(Key(QStringLiteral("s1")), QVariant()));
    EXPECT_EQ(Suggestions().Find(Key(QStringLiteral("s1")))->Reaction, std::nullopt);
    Await(Suggestions().React(Key(QStringLiteral("s1")), QVariant(QStringLiteral("Disliked"))));
    // Read from the stored state, which proves that the reaction was saved and not just shown.
    EXPECT_EQ(h.StoredState().Suggestions[0].Reaction, SuggestionReaction::Disliked);

    Await(Suggestions().Dismiss(Key(QStringLiteral("s2"))));
    EXPECT_EQ(CardIds(), QStringList{Key(QStringLiteral("s1"))});
    EXPECT_EQ(Suggestions().OpenCount(), 1);

    QSignalSpy changed(&Suggestions(), &ReviewSuggestionsViewModel::Changed);
    Await(Suggestions().Dismiss(Key(QStringLiteral("unknown"))));
    EXPECT_EQ(changed.count(), 1) << "a key that matches nothing still raises";
    EXPECT_EQ(Suggestions().OpenCount(), 1);
}

TEST_F(ReviewSuggestionsTest, PostingSendsTheCommentTextWithTheFooterAndMarksItPosted)
{
    Attribute();
    StoredSuggestion coded = Suggested(QStringLiteral("s1"));
    // Only s1 carries code, so only its comment gets the fenced suggestion block between the text
    // and the footer.
    coded.Suggestion.SuggestedCode = QStringLiteral("A 3");
    Take({coded, Suggested(QStringLiteral("s2")), Suggested(QStringLiteral("s3"))});

    EXPECT_TRUE(Await(Suggestions().PostAsync(Key(QStringLiteral("s1")))));
    // The text passed here replaces the suggestion's own, and because it differs the footer says
    // "and edited".
    EXPECT_TRUE(Await(Suggestions().PostAsync(Key(QStringLiteral("s2")), QStringLiteral("Check the letter!"))));
    // An unknown key reports failure without sending anything, as the list of two posted comments
    // below confirms.
    EXPECT_FALSE(Await(Suggestions().PostAsync(Key(QStringLiteral("missing")))));
    EXPECT_EQ(Posted(), (QStringList{
                            QStringLiteral("Check the letter.\nIt may be wrong.\n\n```suggestion\nA 3\n```\n\n*Suggested by Review Bot before posting.*"),
                            QStringLiteral("Check the letter!\n\n*Suggested by Review Bot and edited before posting.*"),
                        }));
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s1"))), SuggestionStatus::Posted);
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s2"))), SuggestionStatus::Posted);
    // Each successful post leaves a stored record of where the comment came from, one for s1 and
    // one for s2.
    EXPECT_EQ(h.StoredState().CommentOrigins.Count(), 2);

    // The first two posts were s1 and s2, and the unknown key sent none, so s3 is the third and
    // fails.
    h.Provider->FailingPost = 3;
    EXPECT_FALSE(Await(Suggestions().PostAsync(Key(QStringLiteral("s3")))));
    // The status changes only once the service has taken the comment, so after a failure s3 is
    // still open and can be tried again.
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s3"))), SuggestionStatus::Open);
    EXPECT_EQ(document.PullRequest()->ActionError(), QStringLiteral("The fake service failed to post."));

    Await(Suggestions().DismissAll());
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s1"))), SuggestionStatus::Posted) << "dismissing all leaves posted ones";
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s3"))), SuggestionStatus::Dismissed);
}

TEST_F(ReviewSuggestionsTest, AddingToTheReviewLeavesAPendingDraftWithItsOrigin)
{
    // Made on iteration 2 against 1 while the document shows iteration 3, so the draft's numbers
    // reveal which of the two comparisons it took.
    Take({Suggested(QStringLiteral("s1"), OnB, 2, 1)});
    Await(Suggestions().AddToReview(Key(QStringLiteral("s1"))));
    // An unknown key adds no draft; the count of one below covers both calls.
    Await(Suggestions().AddToReview(Key(QStringLiteral("missing"))));
    ASSERT_EQ(Comments().Drafts().size(), 1u);
    const CommentDraft& draft = Comments().Drafts().front();
    EXPECT_EQ(draft.Content, QStringLiteral("Check the letter.\nIt may be wrong."));
    EXPECT_EQ(draft.Anchor, OnB);
    // The draft keeps the suggestion's iterations, 2 and 1, because its line numbers are only
    // right in that comparison.
    EXPECT_EQ(draft.Iteration, 2);
    EXPECT_EQ(draft.BaseIteration, 1);
    // No thread id means the draft will start a new thread and is not a reply.
    EXPECT_FALSE(draft.ThreadId);
    EXPECT_EQ(draft.Id.size(), 32);
    EXPECT_EQ(draft.Origin, (CommentOrigin{QStringLiteral("agent"), QStringLiteral("Review Bot"), QStringLiteral("s1"), false}));
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s1"))), SuggestionStatus::Drafted);
    EXPECT_EQ(h.StoredState().Drafts.size(), 1u);
    // A drafted suggestion no longer counts as open, even though nothing has been posted yet.
    EXPECT_FALSE(Suggestions().HasOpen());
}

TEST_F(ReviewSuggestionsTest, TheEditComposerStartsFromTheSuggestionAndPostsItEdited)
{
    Attribute();
    Take({Suggested(QStringLiteral("s1")), Suggested(QStringLiteral("s2"))});
    ComposerRequest request{std::nullopt, DiffSide::Right, 0, 0, QStringLiteral("a 3")};
    request.SuggestionKey = Key(QStringLiteral("missing"));
    // A key without a suggestion gives no composer at all, and not an empty one that would post an
    // unrelated comment.
    EXPECT_FALSE(document.ComposerFor(request));

    request.SuggestionKey = Key(QStringLiteral("s1"));
    bool closed = false;
    // The callback sets a local variable, so the test can see that posting asks for the composer
    // to be closed.
    request.Close = [&closed] { closed = true; };
    auto composer = document.ComposerFor(request);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->Kind(), ComposerKind::NewThread);
    EXPECT_EQ(composer->Text(), QStringLiteral("Check the letter.\nIt may be wrong."));
    // Changing the text before posting is what makes the footer say "edited".
    composer->SetText(QStringLiteral("Check the letter, please."));
    Await(static_cast<AsyncRelayCommand*>(composer->PostCommand())->ExecuteAsync({}));
    DocumentHarness::SettleAll();
    EXPECT_EQ(Posted(), QStringList{QStringLiteral("Check the letter, please.\n\n*Suggested by Review Bot and edited before posting.*")});
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s1"))), SuggestionStatus::Posted);
    EXPECT_TRUE(closed);

    request.SuggestionKey = Key(QStringLiteral("s2"));
    composer = document.ComposerFor(request);
    ASSERT_TRUE(composer);
    // This command is started without being awaited, so the draft and the new status can be relied
    // on only after everything has settled.
    composer->AddToReviewCommand()->Execute({});
    DocumentHarness::SettleAll();
    EXPECT_EQ(StatusOf(Key(QStringLiteral("s2"))), SuggestionStatus::Drafted);
    // The text was left alone this time, so the draft holds the suggestion's full original
    // wording.
    EXPECT_EQ(Comments().Drafts().at(0).Content, QStringLiteral("Check the letter.\nIt may be wrong."));
}

TEST_F(ReviewSuggestionsTest, OpeningASuggestionShowsItsIterationsOrRevealsItAtOnce)
{
    Take({Suggested(QStringLiteral("now"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}),
          Suggested(QStringLiteral("then"), OnB, 2, 1)});
    // Cards are hidden and another section is in front, so opening a suggestion has to undo both
    // before its card can be seen.
    document.SetShowAiSuggestions(false);
    document.ShowSection(ReviewSection::Threads);

    document.OpenSuggestion(Suggestions().Open()[0]);
    EXPECT_TRUE(document.ShowAiSuggestions());
    EXPECT_EQ(document.Section(), ReviewSection::Files);
    // "now" belongs to the shown comparison and file, so the reveal has happened already, without
    // settling. The pair is side and line: 1 for the right side and 0 for the first line.
    EXPECT_EQ(*reveals, (std::vector<std::pair<int, int>>{{1, 0}}));

    document.OpenSuggestion(Suggestions().Open()[1]);
    // "then" needs another comparison and another file loaded first, so its reveal arrives only
    // after that work has finished.
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.PullRequest()->Comparison().Iteration, 2);
    EXPECT_EQ(document.PullRequest()->Comparison().BaseIteration, 1);
    EXPECT_EQ(document.DiffPath(), QStringLiteral("b.txt"));
    // Only the last reveal is checked, so the test does not depend on how many are raised on the
    // way.
    EXPECT_EQ(reveals->back(), std::make_pair(1, 0));
    EXPECT_EQ(CardIds(), QStringList{Key(QStringLiteral("then"))});
}

TEST_F(ReviewSuggestionsTest, AHistoryTabDoesNotShowADelivery)
{
    // A second tab in the same window shows a commit from the same clone, so the two tabs differ
    // in what they show and not in their repository.
    DocumentViewModel& history = *new DocumentViewModel(h.Window.get(), ChangeSource::Commit(QStringLiteral("HEAD")), {}, h.Window.get());
    h.Window->Add(&history);
    ASSERT_TRUE(Await(history.OpenRepositoryAsync(h.ClonePath)));
    DocumentHarness::SettleAll();
    // The delivery carries the pull request's own review key, and the history tab still answers
    // that it does not show that review. It raises no notice either.
    EXPECT_EQ(history.TakeSuggestions(SuggestionDelivery{document.ReviewKey().value_or(QString()), QStringLiteral("agent"), QStringLiteral("Review Bot"),
                                                         {Suggested(QStringLiteral("s1"))}}),
              SuggestionDeliveryReply::NotShown());
    EXPECT_FALSE(history.SuggestionsNotice());
}

} // namespace
} // namespace velmor
