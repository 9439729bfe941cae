// A local tab's private notes: agent deliveries, the reload when the tab becomes active,
// the outdated count of the shown file and the notes dropped with their file's changes.
#include "App/Launch/LaunchOptions.h"
#include "App/Reviews/ContentFingerprint.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "DocumentTestSupport.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Gives each test a clone with one unstaged change in a.txt, a window and an open local document.
// The document holds a pointer to the window, so it is declared last and is therefore destroyed
// first.
class DocumentNotes : public testing::Test
{
protected:
    void SetUp() override
    {
        m_repository.CommitFile(QStringLiteral("a.txt"), "one\ntwo\n", QStringLiteral("first"));
        m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\n");
        m_document = std::make_unique<DocumentViewModel>(m_window.get(), ChangeSource::Unstaged(), QStringList());
        EXPECT_TRUE(Await(m_document->OpenRepositoryAsync(m_repository.Path())));
        Refresh();
    }

    // Disposal is awaited and the event loop settled while the window and the folders still exist,
    // so work still running cannot reach destroyed members.
    void TearDown() override
    {
        Await(m_document->DisposeAsync());
        ASSERT_TRUE(test::Settle());
    }

    // Needed after each change made to the clone behind the document's back. The assertion inside
    // returns only from this helper, so a failure is recorded but the calling test goes on.
    void Refresh()
    {
        Await(m_document->RefreshAsync());
        ASSERT_TRUE(test::Settle());
    }

    // Dereferences the panel and its notes without a check. Both remain reachable when the tab is
    // switched to a commit, which the history test relies on.
    LocalNotesViewModel& Notes() { return *m_document->Local()->Notes(); }

    // The ids of the shown diff's cards; a shown diff always has a list.
    QStringList Cards() const
    {
        // An expectation and not an assertion, because gtest's fatal assertions can be used only
        // in functions that return void.
        EXPECT_TRUE(m_document->InlineItems());
        return test::CardIdsOf(*m_document);
    }

    // A note on line 2 of a.txt's new side, made on the content shown now.
    StoredSuggestion Note(const QString& id) const
    {
        StoredSuggestion note;
        // Anchor lines count from zero, so 1 to 1 is the second line, TWO.
        note.Suggestion = ReviewSuggestion{id, ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 1, 1}, SuggestionCategory::Nit,
                                           QStringLiteral("Lower case, please."), QString(), std::nullopt};
        note.SourceId = QStringLiteral("agent");
        note.SourceName = QStringLiteral("Review Bot");
        EXPECT_TRUE(m_document->Comparison());
        // The fingerprint comes from the diff on screen, so a note must be made while a.txt is
        // shown. It later decides whether the note is current or outdated.
        note.Local = ContentFingerprint::Of(m_document->Comparison()->Change, m_document->Diff());
        return note;
    }

    // The key is derived from the clone's path and ties the delivery to this tab; the source id
    // and name match those in Note.
    SuggestionDelivery Delivery(std::vector<StoredSuggestion> notes) const
    {
        return SuggestionDelivery{IReviewStateStore::LocalKey(m_repository.Path()), QStringLiteral("agent"), QStringLiteral("Review Bot"),
                                  std::move(notes)};
    }

    // The reply comes back at once, while the work it starts may still be running. Settling here
    // lets callers check counts and notices straight away.
    SuggestionDeliveryReply Take(const SuggestionDelivery& delivery)
    {
        SuggestionDeliveryReply reply = m_document->TakeSuggestions(delivery);
        EXPECT_TRUE(test::Settle());
        return reply;
    }

    test::TestRepository m_repository;
    QTemporaryDir m_data;
    // Members are initialised in declaration order, so m_data must stay above this line: the
    // settings store takes its path.
    std::unique_ptr<MainWindowViewModel> m_window = std::make_unique<MainWindowViewModel>(
        LaunchOptions::Default(), std::make_shared<test::GitRepositoryOpener>(), std::make_shared<test::CountingSettingsStore>(m_data.path()));
    std::unique_ptr<DocumentViewModel> m_document;
};

TEST_F(DocumentNotes, ALocalTabSaysHowManyNotesItTook)
{
    // Hidden first, to show that taking a delivery turns suggestions on again.
    m_document->SetShowAiSuggestions(false);
    const SuggestionDeliveryReply two = Take(Delivery({Note(QStringLiteral("n1")), Note(QStringLiteral("n2"))}));
    EXPECT_EQ(two, (SuggestionDeliveryReply{true, {}}));
    EXPECT_EQ(m_document->Local()->Notice(), "Review Bot left 2 private notes.");
    EXPECT_TRUE(m_document->ShowAiSuggestions());
    EXPECT_EQ(Notes().OpenCount(), 2);

    // A card's id is built from the source id and the note id, here agent and n1. Resolving it
    // makes the note count as dismissed in later deliveries.
    Await(Notes().Resolve(QStringLiteral("suggestion:agent:n1")));
    const SuggestionDeliveryReply one = Take(Delivery({Note(QStringLiteral("n1")), Note(QStringLiteral("n3"))}));
    // The problem's index is the note's position in the delivery: n1 came first, so 0. Only n3 is
    // new, so the notice speaks of one note and not two.
    EXPECT_EQ(one, (SuggestionDeliveryReply{true, {SuggestionProblem{0, QStringLiteral("The user already dismissed it.")}}}));
    EXPECT_EQ(m_document->Local()->Notice(), "Review Bot left 1 private note.");

    m_document->Local()->DismissNoticeCommand()->Execute();
    const SuggestionDeliveryReply none = Take(Delivery({Note(QStringLiteral("n1"))}));
    // Accepted says that the tab took the delivery, even though its only note was ignored. With
    // nothing added, the dismissed notice stays away.
    EXPECT_TRUE(none.Accepted);
    EXPECT_EQ(none.Ignored.size(), 1u);
    EXPECT_FALSE(m_document->Local()->Notice());
}

TEST_F(DocumentNotes, AHistoryTabDoesNotShowADelivery)
{
    // Built before the source changes, because Note reads the comparison of the unstaged diff.
    const SuggestionDelivery delivery = Delivery({Note(QStringLiteral("n1"))});
    m_document->SetSource(ChangeSource::Commit(QStringLiteral("HEAD")));
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(Take(delivery), SuggestionDeliveryReply::NotShown());
    EXPECT_EQ(Notes().OpenCount(), 0);
}

TEST_F(DocumentNotes, BecomingActiveReloadsNotesStoredMeanwhile)
{
    const StoredSuggestion note = Note(QStringLiteral("n1"));
    // As the suggest command stores them while the window shows another tab.
    Await(m_window->ReviewStates()->UpdateLocal(m_repository.Path(), [note](std::optional<ReviewState> stored) {
        // Extends the stored state if there is one, so that notes already kept for the clone
        // survive the update.
        ReviewState state = stored ? *stored : ReviewState::Empty();
        state.Suggestions.push_back(note);
        return state;
    }));
    // Writing to the store alone does not reach the open tab; the count changes only after
    // activation has reloaded the notes.
    EXPECT_EQ(Notes().OpenCount(), 0);
    m_document->SetIsActive(true);
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(Notes().OpenCount(), 1);
}

TEST_F(DocumentNotes, TheShownFileCountsItsOutdatedNotesAndCommittingDropsThem)
{
    Take(Delivery({Note(QStringLiteral("n1"))}));
    EXPECT_EQ(m_document->OutdatedThreadCount(), 0);
    EXPECT_EQ(Cards(), QStringList{QStringLiteral("suggestion:agent:n1")});
    m_document->SetShowAiSuggestions(false);
    // Hiding suggestions empties the list but leaves it present, as Cards also checks that it
    // exists.
    EXPECT_EQ(Cards(), QStringList());
    m_document->SetShowAiSuggestions(true);

    m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\n");
    Refresh();
    // The added fourth line changes the diff, so the fingerprint no longer matches: the note is
    // counted as outdated and its card leaves the diff. Restoring the bytes reverses both, so the
    // state follows from comparison and is not latched.
    EXPECT_EQ(m_document->OutdatedThreadCount(), 1);
    EXPECT_EQ(Cards(), QStringList());
    m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\n");
    Refresh();
    EXPECT_EQ(m_document->OutdatedThreadCount(), 0);
    EXPECT_EQ(Cards(), QStringList{QStringLiteral("suggestion:agent:n1")}) << "the content the agent saw is back";

    // The argument is the commit message. Once committed, a.txt has no unstaged change left, and
    // its note goes both from the panel and from the stored state.
    m_repository.Commit(QStringLiteral("a.txt"));
    Refresh();
    EXPECT_EQ(Notes().OpenCount(), 0);
    EXPECT_TRUE(m_window->ReviewStates()->LoadLocal(m_repository.Path()).Suggestions.empty());
}

} // namespace
} // namespace velmor
