// Private notes on local changes over a real clone and a real review-state file.
#include "App/Reviews/ContentFingerprint.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Services/FileComparer.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "Foundation/ArgumentException.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/settle/Settle.h"
#include "common/TestRepository.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace velmor {
namespace {

using test::Await;

// Holds work on the thread pool at one point until the test lets it go.
class Gate
{
public:
    // Called by the held work: notes its arrival and waits to be let go.
    void Pass()
    {
        // The arrival is signalled before waiting, so WaitForArrival can return while the work is
        // still held. The wait is limited to 30 seconds and its result is ignored: a test that
        // ends without calling Open delays the pool thread but does not block it forever.
        m_arrived.release();
        m_open.tryAcquire(1, 30'000);
    }
    // Runs the event loop until held work has arrived.
    bool WaitForArrival()
    {
        // The condition is polled without blocking, so the test's thread keeps handling events
        // meanwhile. A successful poll uses up one arrival; a second wait needs a second Pass.
        return QTest::qWaitFor([this] { return m_arrived.tryAcquire(); }, 20'000);
    }
    // One call lets one Pass through. The permit is kept if nobody is waiting yet, so Open may
    // also come first.
    void Open() { m_open.release(); }

private:
    // Released by the held work, acquired by the test.
    QSemaphore m_arrived;
    // Released by the test, acquired by the held work.
    QSemaphore m_open;
};

// A clone whose "a.txt" has an uncommitted edit, a review-state file in its own folder,
// and the notes of the clone over both.
class LocalNotes : public testing::Test
{
protected:
    // The order matters: the commit gives the old side, the write after it leaves an unstaged
    // edit, and MakeNotes comes last because its load and write closures copy m_store.
    void SetUp() override
    {
        m_repository.CommitFile(QStringLiteral("a.txt"), "one\ntwo\nthree\n", QStringLiteral("first"));
        m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\n");
        m_git = Await(GitRepository::OpenAsync(m_repository.Path(), {}));
        m_store = std::make_shared<JsonReviewStateStore>(m_states.path());
        m_notes = MakeNotes();
    }

    // The closure holds its own reference to the store and its own copy of the folder, so it can
    // run on a pool thread without touching the fixture.
    LocalNotesViewModel::Load StoredLoad() const
    {
        const std::shared_ptr<IReviewStateStore> store = m_store;
        return [store, folder = m_repository.Path()] { return store->LoadLocal(folder); };
    }

    // Uses the same store and folder as StoredLoad, so a later read finds what a change has
    // written. The change is a function from the stored state to the new one.
    ReviewStateSlot::WriteThrough StoredWrite() const
    {
        const std::shared_ptr<IReviewStateStore> store = m_store;
        return [store, folder = m_repository.Path()](ReviewStateChange change) { return store->UpdateLocal(folder, std::move(change)); };
    }

    // Notes over the review-state file, once their first read is shown.
    std::unique_ptr<LocalNotesViewModel> MakeNotes(ReviewStateSlot::WriteThrough write = {})
    {
        // An empty `write` stands for the plain write to the file. Settling before returning ends
        // the first read, so spies attached later count just the signals of the test's own steps.
        auto notes = std::make_unique<LocalNotesViewModel>(StoredLoad(), write ? std::move(write) : StoredWrite());
        EXPECT_TRUE(test::Settle());
        return notes;
    }

    // Notes whose first read of the file stops, once it has read, at the gate; `readOn`
    // (when given) is set to the thread that read it.
    std::unique_ptr<LocalNotesViewModel> MakeNotesHeldAt(const std::shared_ptr<Gate>& gate,
                                                         std::shared_ptr<std::atomic<QThread*>> readOn = {})
    {
        // Shared and atomic: copies of the load closure count together, and reads may run on
        // different pool threads.
        auto reads = std::make_shared<std::atomic<int>>(0);
        auto notes = std::make_unique<LocalNotesViewModel>(
            [load = StoredLoad(), gate, reads, readOn] {
                // Loading comes before the gate, so a held read carries the state from before
                // anything the test stores while it waits. That is what makes it a stale read.
                ReviewState state = load();
                // The first read sees 0 and is held; the read of a later Reload sees 1 or more and
                // goes straight through.
                if ((*reads)++ == 0) {
                    // Set before Pass, so the value is there once WaitForArrival has returned.
                    if (readOn)
                        *readOn = QThread::currentThread();
                    gate->Pass();
                }
                return state;
            },
            StoredWrite());
        // From here on the caller can rely on the file having been read already.
        EXPECT_TRUE(gate->WaitForArrival());
        return notes;
    }

    // Stores the note as an agent command in another process does.
    void StoreNote(const StoredSuggestion& note)
    {
        // Appends to what is stored, starting from an empty state when there is none, so repeated
        // calls add up. It goes past the view model, which does not show the note until it reads
        // again.
        Await(m_store->UpdateLocal(m_repository.Path(), [note](std::optional<ReviewState> stored) {
            ReviewState state = stored ? *stored : ReviewState::Empty();
            state.Suggestions.push_back(note);
            return state;
        }));
    }

    // The unstaged change of the path and its diff as the working tree holds them now.
    std::pair<FileChange, FileDiffPtr> Shown(const QString& path = QStringLiteral("a.txt"))
    {
        // The changes are listed and compared anew on each call, so the result follows whatever
        // the test last wrote or committed.
        for (const FileChange& change : Await(m_git->ListChangesAsync(ChangeSource::Unstaged(), {}, {}))) {
            if (change.Path() == path) {
                const FileComparison comparison = Await(FileComparer::CompareAsync(m_git, change, DiffOptions::Default(), ComparisonLimits::Unlimited(), false, {}));
                return {change, comparison.Diff};
            }
        }
        // Marks the test as failed without stopping it; the caller goes on with a default change
        // and a null diff.
        ADD_FAILURE() << "No change listed for " << path.toStdString();
        return {};
    }

    // A note on the anchor, made on the content shown now.
    StoredSuggestion Note(const QString& id, ThreadAnchor anchor)
    {
        // The fingerprint is taken at the time of the call. Call this before an edit to get a note
        // that the edit outdates, and write a new file before making a note on it, or Shown finds
        // no change for the path.
        StoredSuggestion note;
        note.Suggestion = ReviewSuggestion{id, anchor, SuggestionCategory::BugRisk, QStringLiteral("Look at this."), QString(), std::nullopt};
        note.SourceId = QStringLiteral("agent");
        note.SourceName = QStringLiteral("Agent");
        const auto [change, diff] = Shown(anchor.Path);
        note.Local = ContentFingerprint::Of(change, diff);
        return note;
    }

    static SuggestionDelivery Delivery(std::vector<StoredSuggestion> notes, const QString& source = QStringLiteral("agent"))
    {
        return SuggestionDelivery{QString(), source, QStringLiteral("Agent"), std::move(notes)};
    }

    // Imports and waits until the merge is kept.
    std::vector<SuggestionProblem> Import(const SuggestionDelivery& delivery)
    {
        // The spy is attached before the import, and its count is checked before waiting, so a
        // signal raised during the call is not missed. The ignored notes are returned by the call
        // itself; the merge is confirmed by Changed.
        QSignalSpy changed(m_notes.get(), &LocalNotesViewModel::Changed);
        std::vector<SuggestionProblem> ignored = m_notes->Import(&delivery);
        EXPECT_TRUE(changed.count() > 0 || changed.wait(20'000));
        return ignored;
    }

    int Outdated()
    {
        // The bindings keep the change and the diff alive for the call, which takes the change by
        // pointer.
        const auto [change, diff] = Shown();
        return m_notes->OutdatedIn(&change, diff);
    }

    // The cards of a.txt as shown now: "key side line" each.
    QStringList Cards()
    {
        // An item's side is printed as its number, 0 for left and 1 for right, and a file-level
        // note has line -1: "suggestion:agent:f 1 -1" is the file-level note "f" on the right.
        const auto [change, diff] = Shown();
        QStringList cards;
        for (const DiffInlineItemPtr& item : m_notes->ItemsFor(&change, diff))
            cards.append(QStringLiteral("%1 %2 %3").arg(item->Id).arg(static_cast<int>(item->Side)).arg(item->Line));
        return cards;
    }

    // Members are destroyed in reverse order: the notes go first, then the store and the git
    // repository, and the two folders they work on last.
    test::TestRepository m_repository;
    QTemporaryDir m_states;
    std::shared_ptr<GitRepository> m_git;
    std::shared_ptr<JsonReviewStateStore> m_store;
    std::unique_ptr<LocalNotesViewModel> m_notes;
};

const ThreadAnchor RightLine{QStringLiteral("a.txt"), ThreadSide::Right, 1, 1};
const ThreadAnchor LeftLine{QStringLiteral("a.txt"), ThreadSide::Left, 1, 1};
const ThreadAnchor FileLevel{QStringLiteral("a.txt"), ThreadSide::Right, -1, -1};

// The first four notes are made before the edit and then compared with the content after it, so
// each shows a different reason to match or not.
TEST_F(LocalNotes, EachSideMatchesOnlyTheContentItWasMadeOn)
{
    StoredSuggestion right = Note(QStringLiteral("r"), RightLine);
    StoredSuggestion left = Note(QStringLiteral("l"), LeftLine);
    StoredSuggestion fileOnLeft = Note(QStringLiteral("f"), FileLevel);
    fileOnLeft.Local->Right.reset(); // only the old side was seen
    StoredSuggestion unanchored = Note(QStringLiteral("u"), RightLine);
    // With no fingerprint there is nothing to compare, so such a note matches no content.
    unanchored.Local.reset();

    m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\nfive\n"); // the new side changes
    const auto [change, diff] = Shown();
    EXPECT_FALSE(LocalNotesViewModel::Matches(right, change, diff));
    EXPECT_TRUE(LocalNotesViewModel::Matches(left, change, diff));
    EXPECT_TRUE(LocalNotesViewModel::Matches(fileOnLeft, change, diff));
    EXPECT_FALSE(LocalNotesViewModel::Matches(unanchored, change, diff));
    // The left note fits this change, as shown above, so the missing diff alone makes the match
    // fail.
    EXPECT_FALSE(LocalNotesViewModel::Matches(left, change, nullptr));
    // Made on the content after the edit, so its fingerprint fits and its status is what keeps it
    // off the cards.
    StoredSuggestion resolved = Note(QStringLiteral("resolved"), LeftLine);
    resolved.Status = SuggestionStatus::Dismissed;
    StoredSuggestion beyond = Note(QStringLiteral("beyond"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Left, 7, 7});
    Import(Delivery({right, left, fileOnLeft, unanchored, resolved, beyond}));
    // Two of the six are left: "r" is outdated, "u" has no fingerprint, "resolved" is dismissed
    // and "beyond" has no line.
    EXPECT_EQ(Cards(), (QStringList{QStringLiteral("suggestion:agent:l 0 1"), QStringLiteral("suggestion:agent:f 1 -1")}));

    m_repository.CommitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("second")); // the old side changes too
    // The new side is again what the notes were made on, while the committed side is now just
    // "one". The two notes tied to the old side therefore stop matching.
    m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\n");
    const auto [later, laterDiff] = Shown();
    EXPECT_FALSE(LocalNotesViewModel::Matches(left, later, laterDiff));
    EXPECT_FALSE(LocalNotesViewModel::Matches(fileOnLeft, later, laterDiff));
}

// Nothing is imported a second time here. Whether a note is outdated is worked out from the change
// and diff passed in, so it can go back and forth with the file.
TEST_F(LocalNotes, AnEditOutdatesALineNoteAndUndoingItBringsItBack)
{
    Import(Delivery({Note(QStringLiteral("r"), RightLine), Note(QStringLiteral("f"), FileLevel)}));
    EXPECT_EQ(m_notes->OpenCount(), 2);
    EXPECT_EQ(Outdated(), 0);

    EXPECT_EQ(Cards(), (QStringList{QStringLiteral("suggestion:agent:r 1 1"), QStringLiteral("suggestion:agent:f 1 -1")}));

    m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour!\n");
    EXPECT_EQ(Outdated(), 1); // file-level notes are never counted
    // The file-level note stays: the old side is still what the agent saw.
    EXPECT_EQ(Cards(), QStringList{QStringLiteral("suggestion:agent:f 1 -1")});

    // The same bytes give the same fingerprint, so the line note counts as current again and both
    // cards return.
    m_repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\n");
    EXPECT_EQ(Outdated(), 0);
    EXPECT_EQ(Cards().size(), 2);
}

// A delivery stands for the full set of open notes of its source. Open notes it leaves out are
// removed, while resolved ones survive and block their own return.
TEST_F(LocalNotes, ImportReplacesTheSourcesOpenNotesAndIgnoresResolvedOnes)
{
    const StoredSuggestion first = Note(QStringLiteral("one"), RightLine);
    const StoredSuggestion second = Note(QStringLiteral("two"), LeftLine);
    Import(Delivery({first, second}));
    // The key is built from the source and the note's id. Resolving records the note as dismissed
    // and does not remove it, which takes the open count from 2 to 1.
    Await(m_notes->Resolve(QStringLiteral("suggestion:agent:one")));
    EXPECT_EQ(m_notes->OpenCount(), 1);

    // "one" comes again although it was dismissed, "two" is left out and "three" is new.
    const std::vector<SuggestionProblem> ignored = Import(Delivery({first, Note(QStringLiteral("three"), RightLine)}));
    // The number is the note's position in the delivery: "one" was first, so 0.
    EXPECT_EQ(ignored, (std::vector<SuggestionProblem>{{0, QStringLiteral("The user already dismissed it.")}}));
    ASSERT_TRUE(m_notes->Find(QStringLiteral("suggestion:agent:one")));
    EXPECT_EQ(m_notes->Find(QStringLiteral("suggestion:agent:one"))->Status, SuggestionStatus::Dismissed);
    // "two" was still open and the new delivery did not contain it, so it is gone.
    EXPECT_FALSE(m_notes->Find(QStringLiteral("suggestion:agent:two")));
    EXPECT_EQ(m_notes->OpenCount(), 1);

    // Kept in the review-state file, not only in this view model.
    EXPECT_EQ(m_store->LoadLocal(m_repository.Path()).Suggestions.size(), 2u);
}

TEST_F(LocalNotes, ReactionsKeepANoteOpenAndResolveAllResolvesEveryOpenOne)
{
    Import(Delivery({Note(QStringLiteral("one"), RightLine), Note(QStringLiteral("two"), LeftLine)}));
    // Attached after the import, so the counts below start from the reaction.
    QSignalSpy changed(m_notes.get(), &LocalNotesViewModel::Changed);
    Await(m_notes->React(QStringLiteral("suggestion:agent:one"), SuggestionReaction::Liked));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_notes->Find(QStringLiteral("suggestion:agent:one"))->Reaction, SuggestionReaction::Liked);
    EXPECT_EQ(m_notes->OpenCount(), 2);

    // A key that matches nothing still raises.
    Await(m_notes->Resolve(QStringLiteral("suggestion:agent:none")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(m_notes->OpenCount(), 2);

    // The cast gives access to ExecuteAsync, whose task can be awaited; the assertions below need
    // the change to be finished.
    Await(static_cast<AsyncRelayCommand*>(m_notes->ResolveAllCommand())->ExecuteAsync({}));
    EXPECT_EQ(m_notes->OpenCount(), 0);
    EXPECT_FALSE(m_notes->HasOpen());
    // Resolved notes stay in the file, where a later import can find them.
    EXPECT_EQ(m_store->LoadLocal(m_repository.Path()).Suggestions.size(), 2u);
}

TEST_F(LocalNotes, RetainDropsOnlyOpenNotesOfFilesNoLongerChanged)
{
    // The file has to exist before the note on it is made, since Note looks its path up among the
    // unstaged changes.
    m_repository.WriteFile(QStringLiteral("b.txt"), "b\n");
    Import(Delivery({Note(QStringLiteral("open"), RightLine), Note(QStringLiteral("resolved"), LeftLine),
                     Note(QStringLiteral("other"), ThreadAnchor{QStringLiteral("b.txt"), ThreadSide::Right, 0, 0})}));
    Await(m_notes->Resolve(QStringLiteral("suggestion:agent:resolved")));

    QSignalSpy changed(m_notes.get(), &LocalNotesViewModel::Changed);
    const QSet<QString> both{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    Await(m_notes->Retain(&both));
    EXPECT_EQ(changed.count(), 0); // nothing gone: no write, no event

    // Committing the edit takes a.txt out of the unstaged changes. Retain learns of this through
    // the set it is given, which now holds just b.txt.
    m_repository.Commit(QStringLiteral("a.txt"));
    const QSet<QString> onlyB{QStringLiteral("b.txt")};
    Await(m_notes->Retain(&onlyB));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(m_notes->Find(QStringLiteral("suggestion:agent:open")));
    // This note is on a.txt as well, but it is resolved, and Retain leaves resolved notes alone.
    EXPECT_TRUE(m_notes->Find(QStringLiteral("suggestion:agent:resolved")));
    EXPECT_TRUE(m_notes->Find(QStringLiteral("suggestion:agent:other")));
    EXPECT_EQ(m_store->LoadLocal(m_repository.Path()).Suggestions.size(), 2u);
}

TEST_F(LocalNotes, ReloadPicksUpNotesStoredMeanwhile)
{
    // Written straight to the store, so the view model still counts 0 until it is told to reload.
    StoreNote(Note(QStringLiteral("later"), RightLine));
    EXPECT_EQ(m_notes->OpenCount(), 0);

    QSignalSpy changed(m_notes.get(), &LocalNotesViewModel::Changed);
    m_notes->Reload();
    // The count is checked first because waiting after the signal has already come would run into
    // the time limit.
    ASSERT_TRUE(changed.count() > 0 || changed.wait(20'000));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_notes->OpenCount(), 1);
}

TEST_F(LocalNotes, TheFileIsReadOnThePoolAndShownWhenTheReadArrives)
{
    // Stored before the view model is made, so the first read does find a note; the count of 0
    // below is due to the read being held.
    StoreNote(Note(QStringLiteral("stored"), RightLine));
    const auto gate = std::make_shared<Gate>();
    const auto readOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    // The constructor has returned while the read is held.
    m_notes = MakeNotesHeldAt(gate, readOn);
    EXPECT_NE(readOn->load(), nullptr);
    EXPECT_NE(readOn->load(), QThread::currentThread());
    EXPECT_EQ(m_notes->OpenCount(), 0);

    // Attached while the read is still held, so the signal that shows it cannot come too early.
    QSignalSpy changed(m_notes.get(), &LocalNotesViewModel::Changed);
    gate->Open();
    ASSERT_TRUE(changed.wait(20'000));
    EXPECT_EQ(m_notes->OpenCount(), 1);
}

// The two reads finish in the opposite order to their start: the first holds an empty state at the
// gate while the second finds the note and is shown.
TEST_F(LocalNotes, AReadThatEndsAfterANewerOneIsDropped)
{
    const auto gate = std::make_shared<Gate>();
    // The first read has found nothing stored and is held.
    std::unique_ptr<LocalNotesViewModel> notes = MakeNotesHeldAt(gate);
    StoreNote(Note(QStringLiteral("stored"), RightLine));
    QSignalSpy changed(notes.get(), &LocalNotesViewModel::Changed);
    // This is the second read, which the gate does not hold.
    notes->Reload();
    ASSERT_TRUE(changed.count() > 0 || changed.wait(20'000));
    EXPECT_EQ(notes->OpenCount(), 1);

    gate->Open();
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(notes->OpenCount(), 1) << "the older read came last and was shown";
    // Dropping the old read is silent: the one signal is that of the reload.
    EXPECT_EQ(changed.count(), 1);
}

// The held read found an empty file. Showing it after the import would make the imported note
// vanish from the view, although the file has it.
TEST_F(LocalNotes, AReadThatBeganBeforeAChangeWasKeptDoesNotUndoIt)
{
    const auto gate = std::make_shared<Gate>();
    m_notes = MakeNotesHeldAt(gate);
    Import(Delivery({Note(QStringLiteral("one"), RightLine)}));
    EXPECT_EQ(m_notes->OpenCount(), 1);

    gate->Open();
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(m_notes->OpenCount(), 1) << "the read from before the import was shown";
}

// When Retain is called the view model has no notes to drop yet. The paths have to be remembered
// and applied once the read brings in "gone" and "kept".
TEST_F(LocalNotes, PathsRetainedBeforeAReadArrivesApplyToIt)
{
    m_repository.WriteFile(QStringLiteral("b.txt"), "b\n");
    StoreNote(Note(QStringLiteral("gone"), RightLine));
    StoreNote(Note(QStringLiteral("kept"), ThreadAnchor{QStringLiteral("b.txt"), ThreadSide::Right, 0, 0}));
    const auto gate = std::make_shared<Gate>();
    m_notes = MakeNotesHeldAt(gate);
    // The panel lists its changes while the first read is still under way.
    const QSet<QString> onlyB{QStringLiteral("b.txt")};
    Await(m_notes->Retain(&onlyB));

    gate->Open();
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(m_notes->Find(QStringLiteral("suggestion:agent:gone")));
    EXPECT_TRUE(m_notes->Find(QStringLiteral("suggestion:agent:kept")));
    // The note is removed from the file too, so the next read does not bring it back.
    EXPECT_EQ(m_store->LoadLocal(m_repository.Path()).Suggestions.size(), 1u);
}

TEST_F(LocalNotes, AChangeUnderWayWhenAReadIsShownKeepsItsResult)
{
    const auto gate = std::make_shared<Gate>();
    const std::shared_ptr<IReviewStateStore> store = m_store;
    // Each change of the stored state waits at the gate, on the pool, before it is made.
    m_notes = MakeNotes([store, folder = m_repository.Path(), gate](ReviewStateChange change) {
        // The gate sits inside the function given to UpdateLocal, so the update has begun but has
        // not produced its new state while the test reloads.
        return store->UpdateLocal(folder, [change = std::move(change), gate](std::optional<ReviewState> stored) {
            gate->Pass();
            return change(std::move(stored));
        });
    });
    QSignalSpy changed(m_notes.get(), &LocalNotesViewModel::Changed);
    const SuggestionDelivery delivery = Delivery({Note(QStringLiteral("one"), RightLine)});
    // Called on the view model directly: the fixture's Import waits for Changed, which cannot come
    // while the change is held.
    m_notes->Import(&delivery);
    ASSERT_TRUE(gate->WaitForArrival());
    // The file holds nothing yet: the read shows no notes and replaces the state.
    m_notes->Reload();
    ASSERT_TRUE(changed.count() > 0 || changed.wait(20'000));
    EXPECT_EQ(m_notes->OpenCount(), 0);

    gate->Open();
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(m_notes->OpenCount(), 1) << "the import was kept in the state the read replaced";
    // One signal for the read that was shown, one for the import finished after it.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(LocalNotes, HeadingsCountTheOpenNotes)
{
    EXPECT_EQ(m_notes->Heading(), "0 private notes");
    Import(Delivery({Note(QStringLiteral("one"), RightLine)}));
    EXPECT_EQ(m_notes->Heading(), "1 private note");
    // "one" is delivered again on purpose. An import replaces the open notes of its source, so
    // delivering "two" alone would leave a count of 1.
    Import(Delivery({Note(QStringLiteral("one"), RightLine), Note(QStringLiteral("two"), LeftLine)}));
    EXPECT_EQ(m_notes->Heading(), "2 private notes");
    EXPECT_TRUE(m_notes->HasOpen());
}

TEST_F(LocalNotes, MissingArgumentsAreNamed)
{
    // Returns the parameter name carried by the exception, or "(none)" when the call throws
    // nothing. An exception of another type passes through and fails the test.
    const auto nameOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const ArgumentNullException& failure) {
            return failure.ParamName();
        }
        return QStringLiteral("(none)");
    };
    // With both arguments null, the change is the one reported.
    EXPECT_EQ(nameOf([this] { m_notes->OutdatedIn(nullptr, nullptr); }), "change");
    EXPECT_EQ(nameOf([this] { m_notes->ItemsFor(nullptr, nullptr); }), "change");
    // A real change is needed to get past the first check and reach the one for the diff.
    const FileChange change = Shown().first;
    EXPECT_EQ(nameOf([this, &change] { m_notes->ItemsFor(&change, nullptr); }), "diff");
    EXPECT_EQ(nameOf([this] { m_notes->Import(nullptr); }), "delivery");
    // Nobody awaits the task, so the exception has to leave the call itself; one stored in the
    // task would go unseen and give "(none)".
    EXPECT_EQ(nameOf([this] { (void)m_notes->Retain(nullptr); }), "changedPaths");
}

} // namespace
} // namespace velmor
