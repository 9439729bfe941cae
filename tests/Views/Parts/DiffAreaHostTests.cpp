// The diff area as its control's comment host over real documents: a pull request of the
// in-memory service (composers whose posts reach the service, the user's own comments,
// suggestions), local changes (private notes and no composers), and no document at all.
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Cards/ComposerCard.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Reviews/ContentFingerprint.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/PullRequestTestSupport.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "Views/Parts/CommentComposer.h"
#include "Views/Parts/ComposerStandIn.h"
#include "Views/Parts/DiffAreaView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"
#include "gui/ThemeTestRegistry.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::PullRequestHarness;

// Shows a DiffAreaView over a pull request, over local changes and over no document, and checks
// what it answers as the comment host and what follows when its cards are used. The pull request's
// service keeps its calls as text, so those tests type and click and then read that list. The
// local fixture builds a small repository and hands the document a note in the form of a
// suggestion. Both fixtures set the document as the area's data context before showing it, and
// clear the context while the document is still alive.
ReviewComment Said(const QString& id, const QString& author, bool system = false)
{
    return {id, {author, author}, QStringLiteral("Why this?"), {}, system};
}

// Types into a composer's editor and posts with the post gesture.
void TypeAndPost(CommentComposer& composer, const QString& text)
{
    // Typing goes in at the caret and leaves what is there, so a caller that wants to replace the
    // text selects it all first.
    composer.Editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(composer.Editor(), text);
    QTest::keyClick(composer.Editor(), Qt::Key_Return, Qt::ControlModifier);
    // Posting is asynchronous; without settling here a caller could read the service's calls too
    // early.
    DocumentHarness::SettleAll();
}

// Pull request 7 with a thread on a.txt's first line: one comment of the signed-in user
// ("me"), one of someone else.
class DiffAreaPullRequestHost : public testing::Test
{
protected:
    DiffAreaPullRequestHost()
    {
        // What the service offers and its threads are set before the document opens, so that it
        // loads with them.
        h.Provider->Offered.EditComments = true;
        h.Provider->EntryOf(7).Threads = {{QStringLiteral("ta"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0},
                                           ThreadStatus::Active, {Said(QStringLiteral("c1"), QStringLiteral("me")), Said(QStringLiteral("c2"), QStringLiteral("bob"))}}};
        h.Open(document);
        area.resize(900, 700);
        SetDataContext(&area, &document);
        area.show();
        DocumentHarness::SettleAll();
        // Forgets the calls made by loading, so a test counts only those it causes itself.
        h.Provider->Calls.clear();
    }

    // The body runs before any member is destroyed, so the area lets go of the document while both
    // still exist.
    ~DiffAreaPullRequestHost() override { SetDataContext(&area, nullptr); }

    // Looks the card up by its object name each time and gives null if there is none. Cards can be
    // rebuilt, so ask again after a change rather than keep the pointer.
    QWidget* Card(const QString& id) const { return area.findChild<QWidget*>(QStringLiteral("Card:") + id); }

    // The one composer inside a widget, or null.
    static CommentComposer* ComposerIn(QWidget* widget)
    {
        // Two composers give null just as none does, so a test that expects one also fails on a
        // second.
        const QList<CommentComposer*> found = widget ? widget->findChildren<CommentComposer*>() : QList<CommentComposer*>();
        return found.size() == 1 ? found.first() : nullptr;
    }

    // The prefix is used as a regular expression, so characters with a meaning there keep it: the
    // dot in "a.txt" stands for any character.
    QStringList CallsStartingWith(const QString& prefix) const { return h.Provider->Calls.filter(QRegularExpression(QLatin1Char('^') + prefix)); }

    PullRequestHarness h;
    // Comes from the harness, which therefore has to be declared first; in the same way the
    // registry precedes the area that is built on it.
    DocumentViewModel& document = h.NewDocument();
    std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    DiffAreaView area{*registry};
};

TEST_F(DiffAreaPullRequestHost, AnswersWithThePullRequestsViewModels)
{
    // The diff control has to ask this very area, or the answers checked below would not be the
    // ones its cards are built from.
    EXPECT_EQ(area.DiffView()->CommentHost(), &area);
    EXPECT_EQ(area.Comments(), document.PullRequest()->Comments());
    EXPECT_EQ(area.Suggestions(), document.PullRequest()->Suggestions());
    EXPECT_EQ(area.Notes(), nullptr);
    struct Case
    {
        const char* Name;
        ReviewComment Comment;
        bool Own;
    };
    // The third case has the user's id and still isn't the user's own, so comparing ids alone is
    // not enough.
    const Case cases[] = {
        {"the signed-in user's comment", Said(QStringLiteral("x"), QStringLiteral("me")), true},
        {"someone else's comment", Said(QStringLiteral("x"), QStringLiteral("bob")), false},
        {"a system comment under the user's id", Said(QStringLiteral("x"), QStringLiteral("me"), true), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(area.IsOwn(c.Comment), c.Own) << c.Name;
    // Only the user's own comment offers its menu on the thread card.
    EXPECT_NE(Card(QStringLiteral("ta"))->findChild<QWidget*>(QStringLiteral("CommentBlock:c1"))->findChild<QWidget*>(QStringLiteral("CommentMenu")),
              nullptr);
    EXPECT_EQ(Card(QStringLiteral("ta"))->findChild<QWidget*>(QStringLiteral("CommentBlock:c2"))->findChild<QWidget*>(QStringLiteral("CommentMenu")),
              nullptr);
}

// Takes the three ways to a composer on a pull request in turn: a new comment on the file, a reply
// to the thread and an edit of a comment. Each posts through the same gesture and is recognised by
// its own kind of call.
TEST_F(DiffAreaPullRequestHost, ComposersPostTheirTextToTheService)
{
    // A file comment.
    ASSERT_TRUE(area.DiffView()->StartFileComment());
    DocumentHarness::SettleAll();
    const QList<ComposerCard*> cards = area.findChildren<ComposerCard*>();
    ASSERT_EQ(cards.size(), 1);
    // The card hands out its composer as a more general type, and the cast also checks that it is
    // the real one.
    auto* fileComposer = qobject_cast<CommentComposer*>(cards.first()->Composer());
    ASSERT_NE(fileComposer, nullptr);
    TypeAndPost(*fileComposer, QStringLiteral("On the whole file"));
    EXPECT_EQ(CallsStartingWith(QStringLiteral("CreateThread")).size(), 1) << h.Provider->Calls.join(QLatin1Char('\n')).toStdString();
    // value(0) gives an empty string when the list is empty, so if the count above is wrong this
    // line fails as well instead of reading past the end.
    EXPECT_TRUE(CallsStartingWith(QStringLiteral("CreateThread")).value(0).endsWith(QStringLiteral(": On the whole file")));

    // A reply in the thread's card, whose stand-in a click turns into the composer.
    auto* standIn = Card(QStringLiteral("ta"))->findChild<ComposerStandIn*>();
    ASSERT_NE(standIn, nullptr);
    QTest::mouseClick(standIn, Qt::LeftButton, {}, standIn->rect().center());
    // Looked up without settling first: the click has to make the composer before it returns.
    CommentComposer* reply = ComposerIn(Card(QStringLiteral("ta")));
    ASSERT_NE(reply, nullptr);
    TypeAndPost(*reply, QStringLiteral("Agreed"));
    EXPECT_EQ(CallsStartingWith(QStringLiteral("Reply ta")), QStringList{QStringLiteral("Reply ta: Agreed")});

    // An edit of the user's own comment, from its menu.
    auto* menu = Card(QStringLiteral("ta"))->findChild<QWidget*>(QStringLiteral("CommentBlock:c1"))->findChild<QMenu*>(QStringLiteral("CommentActions"));
    ASSERT_NE(menu, nullptr);
    // Relies on the edit action being the first in the menu.
    menu->actions().first()->trigger();
    DocumentHarness::SettleAll();
    CommentComposer* edit = nullptr;
    // The card may hold the reply's composer besides the one for the edit, so ComposerIn could
    // give null here. The composer wanted is the one that starts with the comment's present text.
    for (CommentComposer* composer : Card(QStringLiteral("ta"))->findChildren<CommentComposer*>()) {
        if (composer->Editor()->toPlainText() == QStringLiteral("Why this?"))
            edit = composer;
    }
    ASSERT_NE(edit, nullptr);
    // Without this the new words would be added to the old comment instead of replacing it.
    edit->Editor()->selectAll();
    TypeAndPost(*edit, QStringLiteral("Why this, then?"));
    // The recorded call names the thread and the comment, "ta/c1", but not the new text.
    EXPECT_EQ(CallsStartingWith(QStringLiteral("EditComment")), QStringList{QStringLiteral("EditComment ta/c1")});
}

TEST_F(DiffAreaPullRequestHost, AReplyComposerIsMadeAtOnceOnlyWhenItHoldsUnsentText)
{
    ReviewCommentsViewModel& comments = *document.PullRequest()->Comments();
    struct Case
    {
        const char* Name;
        QString Unsent;
    };
    const Case cases[] = {
        {"without unsent text its stand-in waits for the first use", QString()},
        {"with unsent text the composer shows it", QStringLiteral("half a reply")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Stores the unsent text under the thread's reply key, where the card finds it when it is
        // built.
        test::Await(comments.SetComposing(ReviewCommentsViewModel::ReplyKey(QStringLiteral("ta")), c.Unsent));
        // The card on screen was built before the text was stored. Emptying the cache and
        // rebuilding makes a new one; a kept card would show the earlier state.
        area.DiffView()->ClearCardCache();
        area.DiffView()->Rebuild(true);
        DocumentHarness::SettleAll();
        QWidget* card = Card(QStringLiteral("ta"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->findChildren<ComposerStandIn*>().size(), c.Unsent.isEmpty() ? 1 : 0);
        const CommentComposer* composer = ComposerIn(card);
        EXPECT_EQ(composer != nullptr, !c.Unsent.isEmpty());
        if (composer) {
            EXPECT_EQ(composer->Editor()->toPlainText(), c.Unsent);
        }
    }
}

// Types a reply, makes the comments change around the thread and checks that the very same
// composer is still there, not merely one with the same text.
TEST_F(DiffAreaPullRequestHost, AReplyTypedIntoTheStandInSurvivesANewItemList)
{
    auto* standIn = Card(QStringLiteral("ta"))->findChild<ComposerStandIn*>();
    ASSERT_NE(standIn, nullptr);
    QTest::keyClicks(standIn, QStringLiteral("half a reply"));
    CommentComposer* reply = ComposerIn(Card(QStringLiteral("ta")));
    ASSERT_NE(reply, nullptr);

    // Another draft in the review: the comments list new items, the thread unchanged.
    ReviewCommentsViewModel& comments = *document.PullRequest()->Comments();
    // The draft is anchored to the same line as the thread, so the new card belongs right where
    // the reply is being typed.
    test::Await(comments.AddToReview(comments.DraftThread(ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, QStringLiteral("elsewhere"))));
    DocumentHarness::SettleAll();
    ASSERT_EQ(comments.Drafts().size(), 1U);
    // Shows that the new items have reached the view. Without it the two checks below would also
    // pass if nothing had been updated.
    EXPECT_NE(Card(QStringLiteral("draft:") + comments.Drafts().front().Id), nullptr);
    // Compares the pointers: a card built anew would hold another composer, and the user would
    // lose the caret even if the text came back.
    EXPECT_EQ(ComposerIn(Card(QStringLiteral("ta"))), reply);
    EXPECT_EQ(reply->Editor()->toPlainText(), QStringLiteral("half a reply"));
}

TEST_F(DiffAreaPullRequestHost, SuggestionsAreEditedDismissedAndRatedThroughTheSuggestionsViewModel)
{
    // Two suggestions, because each ends in its own state: s1 is edited and posted, s2 is rated
    // and then dismissed.
    document.TakeSuggestions(SuggestionDelivery{document.ReviewKey().value_or(QString()), QStringLiteral("agent"), QStringLiteral("Review Bot"),
                                                {test::SuggestionOnA(QStringLiteral("s1")), test::SuggestionOnA(QStringLiteral("s2"))}});
    DocumentHarness::SettleAll();
    ReviewSuggestionsViewModel& suggestions = *document.PullRequest()->Suggestions();

    // The id is made of the source and the suggestion: "agent" and "s1" give
    // "suggestion:agent:s1".
    QWidget* card = Card(QStringLiteral("suggestion:agent:s1"));
    ASSERT_NE(card, nullptr);
    auto* editButton = card->findChild<QAbstractButton*>(QStringLiteral("EditBeforePosting"));
    ASSERT_NE(editButton, nullptr);
    QTest::mouseClick(editButton, Qt::LeftButton);
    DocumentHarness::SettleAll();
    // The card is looked up again, as switching it to editing may have replaced the one found
    // above.
    CommentComposer* composer = ComposerIn(Card(QStringLiteral("suggestion:agent:s1")));
    ASSERT_NE(composer, nullptr);
    composer->Editor()->selectAll();
    TypeAndPost(*composer, QStringLiteral("Edited before posting"));
    // Fatal, since the next line takes the first entry of the list.
    ASSERT_EQ(CallsStartingWith(QStringLiteral("CreateThread a.txt")).size(), 1) << h.Provider->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(CallsStartingWith(QStringLiteral("CreateThread a.txt")).first().endsWith(QStringLiteral(": Edited before posting")));
    // The status is read from the view model, so posting must have been noted there and not only
    // sent to the service.
    EXPECT_EQ(suggestions.Find(QStringLiteral("suggestion:agent:s1"))->Status, SuggestionStatus::Posted);

    // Calls the host directly, as a card would, without a click. The reaction comes first, while
    // the suggestion is still open.
    area.ReactToSuggestion(QStringLiteral("suggestion:agent:s2"), SuggestionReaction::Liked);
    DocumentHarness::SettleAll();
    EXPECT_EQ(suggestions.Find(QStringLiteral("suggestion:agent:s2"))->Reaction, SuggestionReaction::Liked);
    area.DismissSuggestion(QStringLiteral("suggestion:agent:s2"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(suggestions.Find(QStringLiteral("suggestion:agent:s2"))->Status, SuggestionStatus::Dismissed);
}

// Local changes of a clone with one changed file and a private note on it.
class DiffAreaLocalHost : public testing::Test
{
protected:
    // The order matters: the repository needs its change before the document reads it, and the
    // document needs its diff before the note can be tied to it.
    void SetUp() override
    {
        repository.CommitFile(QStringLiteral("a.txt"), "one\ntwo\n", QStringLiteral("first"));
        // Left uncommitted, so it counts as an unstaged change: the second line differs and a
        // third is new.
        repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\n");
        document = std::make_unique<DocumentViewModel>(window.get(), ChangeSource::Unstaged(), QStringList());
        ASSERT_TRUE(test::Await(document->OpenRepositoryAsync(repository.Path())));
        test::Await(document->RefreshAsync());
        ASSERT_TRUE(test::Settle());
        StoredSuggestion note;
        // Anchor lines count from zero, so 1 to 1 on the right side is the changed line "TWO".
        note.Suggestion = ReviewSuggestion{QStringLiteral("n1"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 1, 1}, SuggestionCategory::Nit,
                                           QStringLiteral("Lower case, please."), QString(), std::nullopt};
        note.SourceId = QStringLiteral("agent");
        note.SourceName = QStringLiteral("Review Bot");
        // Taken from the loaded comparison and its diff, so it can't be computed before the
        // refresh above has settled.
        note.Local = ContentFingerprint::Of(document->Comparison()->Change, document->Diff());
        // The delivery is addressed by a key made from the repository's path, as local changes
        // have no pull request to name.
        document->TakeSuggestions(SuggestionDelivery{IReviewStateStore::LocalKey(repository.Path()), QStringLiteral("agent"),
                                                     QStringLiteral("Review Bot"), {note}});
        ASSERT_TRUE(test::Settle());
        area.resize(900, 600);
        SetDataContext(&area, document.get());
        area.show();
        ASSERT_TRUE(test::Settle());
    }

    void TearDown() override
    {
        // The area lets go first; after that the document can be disposed of without a view still
        // reading from it.
        SetDataContext(&area, nullptr);
        // Awaited, so that the document has finished before its members and the repository are
        // destroyed.
        test::Await(document->DisposeAsync());
        ASSERT_TRUE(test::Settle());
    }

    test::TestRepository repository;
    QTemporaryDir data;
    std::unique_ptr<MainWindowViewModel> window = std::make_unique<MainWindowViewModel>(
        LaunchOptions::Default(), std::make_shared<test::GitRepositoryOpener>(), std::make_shared<test::CountingSettingsStore>(data.path()));
    // Holds a plain pointer to the window's view model, so it is declared after it and destroyed
    // before it.
    std::unique_ptr<DocumentViewModel> document;
    std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    DiffAreaView area{*registry};
};

// Checks both halves of the local case: the area offers notes and refuses composers, and a click
// on the note's card resolves it.
TEST_F(DiffAreaLocalHost, NotesAnswerAndNoComposerIsBuilt)
{
    LocalNotesViewModel* notes = document->Local()->Notes();
    EXPECT_EQ(area.Notes(), notes);
    EXPECT_EQ(area.Comments(), nullptr);
    EXPECT_EQ(area.Suggestions(), nullptr);
    // The request names a line that was really changed, so the null answer comes from the kind of
    // document and not from a bad position.
    ComposerRequest request;
    request.Side = DiffSide::Right;
    request.StartLine = 1;
    request.Line = 1;
    EXPECT_EQ(area.CreateComposer(request), nullptr);
    // The same refusal seen from the control: with no composer from its host it reports that no
    // comment was started.
    EXPECT_FALSE(area.DiffView()->StartComment(DiffSide::Right, 1, 1));

    QWidget* card = area.findChild<QWidget*>(QStringLiteral("Card:suggestion:agent:n1"));
    ASSERT_NE(card, nullptr) << test::CardIdsOf(*document).join(QLatin1Char(' ')).toStdString();
    // Checked before the click, or the final check would also pass with a note that was never
    // open.
    ASSERT_TRUE(notes->HasOpen());
    QWidget* resolve = card->findChild<QWidget*>(QStringLiteral("DismissLink"));
    ASSERT_NE(resolve, nullptr);
    QTest::mouseClick(resolve, Qt::LeftButton, {}, resolve->rect().center());
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(notes->HasOpen()) << "the note is resolved";
}

TEST(DiffAreaWithoutDocument, AnswersNoneAndDoesNothing)
{
    const std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    // A context that isn't null but is no document either; the area has to recognise the type and
    // not just test for null.
    QObject foreign;
    // The cast gives both entries the type QObject*, which the braced list needs for its element
    // type to be deduced.
    for (QObject* context : {static_cast<QObject*>(nullptr), &foreign}) {
        SCOPED_TRACE(context ? "a context that is no document" : "no context");
        DiffAreaView area(*registry);
        SetDataContext(&area, context);
        EXPECT_EQ(area.Comments(), nullptr);
        EXPECT_EQ(area.Suggestions(), nullptr);
        EXPECT_EQ(area.Notes(), nullptr);
        EXPECT_EQ(area.CreateComposer(ComposerRequest()), nullptr);
        EXPECT_FALSE(area.IsOwn(Said(QStringLiteral("x"), QStringLiteral("me"))));
        // There is nothing to look up, so these two calls pass if they simply return.
        area.DismissSuggestion(QStringLiteral("suggestion:agent:s1"));
        area.ReactToSuggestion(QStringLiteral("suggestion:agent:s1"), SuggestionReaction::Liked);
        SetDataContext(&area, nullptr);
    }
}

} // namespace
} // namespace velmor
