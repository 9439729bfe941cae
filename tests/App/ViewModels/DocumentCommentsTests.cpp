/*
 * Exercises review comments in a document with an open pull request, against a fake provider whose
 * threads the tests edit and whose recorded calls they read. Threads come from the provider, while
 * drafts are kept in stored state until they are published or discarded; the cards beside the diff
 * combine the two. Composers are chosen from a request, and opening a thread or draft moves the
 * document to the right section, file and comparison. Settling asks what to do with drafts before
 * a tab or window may close. Work that continues after a call returns has to be settled before its
 * result is checked.
 */
#include "PullRequestTestSupport.h"

#include "App/Controls/Model/ComposerRequest.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "common/Await.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;
using test::PullRequestHarness;

// Builds an unedited-looking comment with fixed text; the one name fills both parts of the author
// value, so tests tell comments apart by id and author.
ReviewComment Said(const QString& id, const QString& author)
{
    return {id, {author, author}, QStringLiteral("Why this?"), {}, false};
}

// Pull request 7 open in a document, with a thread on a.txt's line, one on b.txt's line,
// one on the whole of c.txt and one on the pull request itself.
class DocumentCommentsTest : public ::testing::Test
{
protected:
    DocumentCommentsTest()
    {
        // The threads are put in place before the document opens, so that opening reads them.
        // Lines count from 0; -1 for both start and end marks a thread on the whole file, and a
        // missing anchor one on the pull request itself.
        h.Provider->EntryOf(7).Threads = {
            {QStringLiteral("ta"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, ThreadStatus::Active, {Said(QStringLiteral("c1"), QStringLiteral("ann"))}},
            {QStringLiteral("tb"), ThreadAnchor{QStringLiteral("b.txt"), ThreadSide::Right, 0, 0}, ThreadStatus::Active, {Said(QStringLiteral("c2"), QStringLiteral("bob"))}},
            {QStringLiteral("tc"), ThreadAnchor{QStringLiteral("c.txt"), ThreadSide::Right, -1, -1}, ThreadStatus::Active, {Said(QStringLiteral("c3"), QStringLiteral("cy"))}},
            {QStringLiteral("pr"), std::nullopt, ThreadStatus::Active, {Said(QStringLiteral("c4"), QStringLiteral("dee"))}},
        };
        h.Open(document);
        // The recorder is connected after opening, so the list starts with what the tests trigger.
        // The slot holds its own share of the vector, because the fixture's pointer is destroyed
        // before the harness that made the document.
        reveals = std::make_shared<std::vector<std::pair<int, int>>>();
        QObject::connect(&document, &DocumentViewModel::RevealRequested, &document,
                         [r = reveals](int side, int line) { r->emplace_back(side, line); });
    }

    // Looked up on each call through the document's current pull request, so the document must
    // have one open.
    ReviewCommentsViewModel& Comments() { return *document.PullRequest()->Comments(); }

    QStringList CardIds() const { return test::CardIdsOf(document); }

    PullRequestHarness h;
    // A reference initialised from the harness, which therefore has to be declared above it.
    DocumentViewModel& document = h.NewDocument();
    std::shared_ptr<std::vector<std::pair<int, int>>> reveals;
};

TEST_F(DocumentCommentsTest, CardsAndCountsFollowTheThreadsAndDrafts)
{
    ASSERT_EQ(document.DiffPath(), QStringLiteral("a.txt"));
    EXPECT_EQ(CardIds(), QStringList{QStringLiteral("ta")});
    // Only the thread without an anchor counts as discussion; the three on files are counted on
    // their files.
    EXPECT_EQ(document.PullRequest()->DiscussionCount(), 1);
    EXPECT_EQ(h.File(document, QStringLiteral("a.txt"))->Comments(), 1);
    EXPECT_EQ(h.File(document, QStringLiteral("c.txt"))->Comments(), 1);

    const CommentDraft draft = Comments().DraftThread(ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, QStringLiteral("mine"));
    Await(Comments().AddToReview(draft));
    // The draft sits on the same line as ta, and its card follows the thread's, under its id with
    // a draft: prefix.
    EXPECT_EQ(CardIds(), (QStringList{QStringLiteral("ta"), QStringLiteral("draft:") + draft.Id}));
    EXPECT_TRUE(document.HasUnpublishedComments());
    EXPECT_TRUE(h.Window->HasUnpublishedComments());

    h.Provider->EntryOf(7).Threads.erase(h.Provider->EntryOf(7).Threads.begin());
    h.Provider->EntryOf(7).Threads[0].Anchor->EndLine = 5;
    // The status change is also what makes the document read the threads again, so the edits above
    // become visible here.
    EXPECT_TRUE(Await(Comments().SetThreadStatusAsync(QStringLiteral("ta"), ThreadStatus::Resolved)));
    EXPECT_EQ(CardIds(), QStringList{QStringLiteral("draft:") + draft.Id});
    // The draft on a.txt still has its card but does not add to the file's count, which covers
    // published threads only.
    EXPECT_EQ(h.File(document, QStringLiteral("a.txt"))->Comments(), 0);
    EXPECT_EQ(h.File(document, QStringLiteral("b.txt"))->Comments(), 1);
    // The outdated count belongs to the file on show, so b.txt has to be selected and loaded
    // before tb can be found out of range.
    document.Files()->Select(QStringLiteral("b.txt"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.OutdatedThreadCount(), 1) << "tb's line lies beyond b.txt";
}

// The request is narrowed step by step to show the precedence: a draft id comes first, then a
// comment id, then a thread id, and with none of them the lines start a new thread. A rule that
// applies but cannot be met gives no composer; it does not fall through to the next.
TEST_F(DocumentCommentsTest, ComposersFollowTheFirstRuleThatFitsTheRequest)
{
    const CommentDraft draft = Comments().DraftThread(ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, QStringLiteral("pending"));
    Await(Comments().AddToReview(draft));

    ComposerRequest request{std::nullopt, DiffSide::Right, 0, 0, QStringLiteral("a 3")};
    request.DraftId = draft.Id;
    auto composer = document.ComposerFor(request);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->Kind(), ComposerKind::Edit);
    EXPECT_EQ(composer->Text(), QStringLiteral("pending"));
    // The side and lines would still suit a new thread, yet an unknown draft id must give nothing.
    request.DraftId = QStringLiteral("gone");
    EXPECT_FALSE(document.ComposerFor(request));

    request.DraftId.reset();
    request.ThreadId = QStringLiteral("ta");
    // Thread and comment are both named, so this asks for an edit. The refusal must not turn into
    // a reply to the thread.
    request.CommentId = QStringLiteral("c1");
    EXPECT_FALSE(document.ComposerFor(request)) << "the fake service cannot edit comments";

    request.CommentId.reset();
    composer = document.ComposerFor(request);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->Kind(), ComposerKind::Reply);

    // Finds the key under which a composer stores its unsent text: it saves a marker text,
    // searches the stored state for it, then saves an empty text so that the next lookup cannot
    // find this marker. Settling after each Persist lets the write reach the store before it is
    // read.
    const auto keyOf = [this](ComposerRequest r) {
        auto made = document.ComposerFor(r);
        if (!made)
            return QStringLiteral("none");
        made->SetText(QStringLiteral("unsent"));
        made->Persist();
        DocumentHarness::SettleAll();
        for (const auto& [key, text] : h.StoredState().Composing) {
            if (text == QLatin1String("unsent")) {
                made->SetText(QString());
                made->Persist();
                DocumentHarness::SettleAll();
                return key;
            }
        }
        return QStringLiteral("unstored");
    };
    // The key joins the side, the start and end lines with a dash between them, and the path of
    // the file shown, so -1 to -1 reads as -1--1.
    EXPECT_EQ(keyOf({std::nullopt, DiffSide::Right, -1, -1}), QStringLiteral("thread:Right:-1--1:a.txt"));
    EXPECT_EQ(keyOf({std::nullopt, DiffSide::Left, 0, 0}), QStringLiteral("thread:Left:0-0:a.txt"));
    // A reply is keyed by its thread alone; the side and lines in the request leave no trace in
    // the key.
    EXPECT_EQ(keyOf({QStringLiteral("tb"), DiffSide::Right, 0, 0}), QStringLiteral("reply:tb"));

    // The capability is switched off before the second document opens, so that document gets no
    // composer even for a plain line.
    h.Provider->Offered.Comments = false;
    DocumentViewModel& other = h.NewDocument();
    h.Open(other);
    EXPECT_FALSE(other.ComposerFor({std::nullopt, DiffSide::Right, 0, 0}));
}

TEST_F(DocumentCommentsTest, OpeningAThreadOrADraftShowsItsLines)
{
    // Returns a copy of the summary. A missing id is recorded as a failure and an empty summary is
    // returned, so the test carries on instead of stopping inside the lambda.
    const auto summaryOf = [this](const QString& id) {
        for (const ThreadSummaryViewModel& summary : Comments().ThreadSummaries()) {
            if (summary.Thread().Id == id)
                return summary;
        }
        ADD_FAILURE() << "no summary " << id.toStdString();
        return ThreadSummaryViewModel();
    };
    document.ShowSection(ReviewSection::Threads);
    document.OpenThreadCommand()->Execute(QVariant::fromValue(summaryOf(QStringLiteral("ta"))));
    EXPECT_TRUE(document.IsFilesSection());
    EXPECT_EQ(*reveals, (std::vector<std::pair<int, int>>{{1, 0}}));

    // tb lies in another file, so its lines can be revealed only once that diff has loaded, hence
    // the settling before the count.
    document.OpenThread(summaryOf(QStringLiteral("tb")));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.DiffPath(), QStringLiteral("b.txt"));
    EXPECT_EQ(reveals->size(), 2u);

    document.OpenThread(summaryOf(QStringLiteral("tc")));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.DiffPath(), QStringLiteral("c.txt"));

    // One draft for each way of finding a place: through an existing thread, through a thread that
    // does not exist, none at all, and through its own anchor in another iteration. The rows below
    // keep this order.
    const CommentDraft reply = Comments().DraftReply(QStringLiteral("ta"), QStringLiteral("r"));
    const CommentDraft deleted = Comments().DraftReply(QStringLiteral("gone"), QStringLiteral("r"));
    const CommentDraft overall = Comments().DraftThread(std::nullopt, QStringLiteral("o"));
    CommentDraft earlier = Comments().DraftThread(ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, QStringLiteral("e"));
    earlier.Iteration = 1;
    Await(Comments().SetDrafts({reply, deleted, overall, earlier}));
    const std::vector<PendingDraftViewModel> rows = Comments().PendingDrafts();

    // The diff now shows c.txt, so the reply has to lead back to a.txt, the file of its thread ta.
    reveals->clear();
    document.OpenDraftCommand()->Execute(QVariant::fromValue(rows[0]));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.DiffPath(), QStringLiteral("a.txt"));
    EXPECT_EQ(reveals->size(), 1u);

    document.OpenDraft(rows[1]);
    EXPECT_EQ(reveals->size(), 1u) << "a reply to a deleted thread opens nothing";

    // A draft without an anchor belongs to the pull request as a whole, so it opens the overview.
    document.OpenDraft(rows[2]);
    EXPECT_TRUE(document.IsOverviewSection());

    // The draft was written on iteration 1, which is not the comparison on show. Opening it has to
    // switch the comparison first; only then does its card appear and its line get revealed.
    EXPECT_TRUE(rows[3].IsElsewhere());
    document.OpenDraft(rows[3]);
    DocumentHarness::SettleAll();
    EXPECT_TRUE(document.IsFilesSection());
    EXPECT_EQ(document.PullRequest()->Comparison().Iteration, 1);
    EXPECT_EQ(document.DiffPath(), QStringLiteral("a.txt"));
    EXPECT_EQ(reveals->size(), 2u);
    EXPECT_EQ(CardIds().last(), QStringLiteral("draft:") + earlier.Id);
}

TEST_F(DocumentCommentsTest, SettlingAsksOnceAndCancelKeepsEverything)
{
    std::vector<int> asked;
    UnpublishedCommentsChoice answer = UnpublishedCommentsChoice::Cancel;
    // Both variables are captured by reference, so assigning answer later changes the next reply,
    // and asked gathers the counts across the whole test.
    h.Window->AskAboutUnpublishedComments = [&](int count) -> QCoro::Task<UnpublishedCommentsChoice> {
        asked.push_back(count);
        co_return answer;
    };
    EXPECT_TRUE(Await(document.SettleUnpublishedCommentsAsync())) << "nothing to ask without drafts";
    for (int i = 0; i < 2; ++i)
        Await(Comments().AddToReview(Comments().DraftThread(std::nullopt, QStringLiteral("d%1").arg(i))));

    // Two drafts lead to one question carrying the count 2. That list also proves that the call
    // without drafts above asked nothing.
    EXPECT_FALSE(Await(h.Window->SettleUnpublishedCommentsAsync()));
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(h.StoredState().Drafts.size(), 2u);
    EXPECT_TRUE(document.IsPullRequest());

    // Keeping offline counts as settled, but the drafts stay stored and would be asked about
    // again.
    answer = UnpublishedCommentsChoice::KeepOffline;
    EXPECT_TRUE(Await(document.SettleUnpublishedCommentsAsync()));
    EXPECT_EQ(h.StoredState().Drafts.size(), 2u);

    answer = UnpublishedCommentsChoice::Publish;
    // Clearing the record makes the review submission the first entry; it carries both drafts and
    // an empty vote.
    h.Provider->Calls.clear();
    EXPECT_TRUE(Await(document.SettleUnpublishedCommentsAsync()));
    EXPECT_EQ(h.Provider->Calls.first(), QStringLiteral("SubmitReview #7 drafts=2 vote="));
    EXPECT_TRUE(h.StoredState().Drafts.empty());

    // Publishing has emptied the list, so discarding needs a new draft to work on.
    Await(Comments().AddToReview(Comments().DraftThread(std::nullopt, QStringLiteral("again"))));
    answer = UnpublishedCommentsChoice::Discard;
    EXPECT_TRUE(Await(document.SettleUnpublishedCommentsAsync()));
    EXPECT_TRUE(h.StoredState().Drafts.empty());
    EXPECT_FALSE(h.Window->HasUnpublishedComments());
}

TEST_F(DocumentCommentsTest, ClosingTheWindowAsksOncePerTabWithDraftsAndCancelKeepsEveryTab)
{
    h.Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 8, QStringLiteral("feature"), h.Iterations());
    DocumentViewModel& second = h.NewDocument();
    h.Open(second, 8);
    ASSERT_TRUE(second.IsPullRequest());
    DocumentViewModel& plain = h.NewDocument();
    for (int i = 0; i < 2; ++i)
        Await(Comments().AddToReview(Comments().DraftThread(std::nullopt, QStringLiteral("first %1").arg(i))));
    ReviewCommentsViewModel& secondComments = *second.PullRequest()->Comments();
    Await(secondComments.AddToReview(secondComments.DraftReply(QStringLiteral("ta"), QStringLiteral("second"))));
    // These copies are the reference for the checks after each case, which compare the drafts
    // themselves and not just their number.
    const std::vector<CommentDraft> firstDrafts = h.StoredState(7).Drafts;
    const std::vector<CommentDraft> secondDrafts = h.StoredState(8).Drafts;
    h.Provider->Calls.clear();

    using Choice = UnpublishedCommentsChoice;
    std::vector<Choice> answers;
    QStringList asked;
    // Each question uses up the next prepared answer and notes the active tab's label with the
    // draft count, as in #7:2 for two drafts on pull request 7.
    h.Window->AskAboutUnpublishedComments = [&](int count) -> QCoro::Task<Choice> {
        // The tab asked about is shown while its question is open.
        asked.append(QStringLiteral("%1:%2").arg(h.Window->ActiveDocument()->TabLabel()).arg(count));
        const Choice answer = answers.front();
        answers.erase(answers.begin());
        co_return answer;
    };
    struct Case
    {
        const char* Name;
        std::vector<Choice> Answers;
        bool Settled;
        QStringList Asked;
    };
    // Cancel ends the round: at the first tab, the second is never asked. The tab without drafts
    // appears in no list.
    const Case cases[] = {
        {"cancel at the first tab", {Choice::Cancel}, false, {QStringLiteral("#7:2")}},
        {"cancel at the second tab", {Choice::KeepOffline, Choice::Cancel}, false, {QStringLiteral("#7:2"), QStringLiteral("#8:1")}},
        {"both kept offline", {Choice::KeepOffline, Choice::KeepOffline}, true, {QStringLiteral("#7:2"), QStringLiteral("#8:1")}},
    };
    for (const Case& c : cases) {
        answers = c.Answers;
        asked.clear();
        // Starting from the tab without drafts means that the labels recorded can come only from
        // settling, which brings each tab forward before asking. Cancel and KeepOffline leave the
        // drafts alone, so one set serves the three cases.
        h.Window->Activate(&plain);
        EXPECT_EQ(Await(h.Window->SettleUnpublishedCommentsAsync()), c.Settled) << c.Name;
        EXPECT_EQ(asked, c.Asked) << c.Name;
        // Settling only decides whether closing may go on; it closes no tab itself.
        EXPECT_EQ(h.Window->Documents()->Count(), 3) << c.Name;
        EXPECT_EQ(h.StoredState(7).Drafts, firstDrafts) << c.Name;
        EXPECT_EQ(h.StoredState(8).Drafts, secondDrafts) << c.Name;
        EXPECT_TRUE(h.Window->HasUnpublishedComments()) << c.Name;
    }
    EXPECT_TRUE(h.Provider->Calls.filter(QStringLiteral("SubmitReview")).isEmpty()) << "nothing was published";

    // A tab closes only once its own drafts are settled; a tab without drafts asks nothing.
    answers = {Choice::Cancel};
    asked.clear();
    Await(h.Window->CloseDocumentAsync(&second));
    EXPECT_EQ(asked, QStringList{QStringLiteral("#8:1")});
    EXPECT_EQ(h.Window->Documents()->Count(), 3);
    EXPECT_EQ(h.StoredState(8).Drafts, secondDrafts);
    // This tab has no drafts, so it closes without a question, and the list still holds only the
    // one about #8.
    Await(h.Window->CloseDocumentAsync(&plain));
    DocumentHarness::SettleAll();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(h.Window->Documents()->Count(), 2);
}

TEST_F(DocumentCommentsTest, AVoteWithPendingDraftsSubmitsThemAsOneReview)
{
    Await(Comments().AddToReview(Comments().DraftReply(QStringLiteral("ta"), QStringLiteral("+1"))));
    h.Provider->Calls.clear();
    Await(document.PullRequest()->VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    ASSERT_GE(h.Provider->Calls.size(), 3);
    // The vote travels with the review: one submission carries the draft and the vote, and the
    // provider then records the reply before the vote. Further calls may follow, so only the first
    // three are compared.
    EXPECT_EQ(h.Provider->Calls.mid(0, 3), (QStringList{QStringLiteral("SubmitReview #7 drafts=1 vote=Approved"), QStringLiteral("Reply ta: +1"),
                                                         QStringLiteral("Vote me Approved")}));
    // Guards against the vote being sent a second time on its own after the review has already
    // carried it.
    EXPECT_EQ(h.Provider->Calls.count(QStringLiteral("Vote me Approved")), 1);
    EXPECT_TRUE(Comments().Drafts().empty());
}

} // namespace
} // namespace velmor
