/*
 * Checks the slot that holds the review state of one open review and passes changes on to a store.
 * An update runs the change on the stored state, or on the slot's own state when nothing is
 * stored, and the slot then takes over the result. The tests cover a slot without a store, a store
 * that another writer has changed, and a store that refuses to write. In the last case the change
 * must still live on in the slot, even with two updates under way.
 */
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Reviews/ReviewStateSlot.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include "common/Await.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

const PullRequestRef pullRequest{RepositoryRef{QStringLiteral("github"), QUrl(QStringLiteral("https://github.com/orbesk/velmor")),
                                               QStringLiteral("orbesk"), std::nullopt, QStringLiteral("velmor")},
                                 42};

ReviewState MarkViewed(const ReviewState& state)
{
    return state.WithViewed(QStringLiteral("a.txt"), QStringLiteral("b1"), true);
}

class ReviewStateSlotTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString Folder() const { return m_folder.path(); }
    // Each call builds a separate store over the same folder. Loading through a new one therefore
    // shows what reached the file, not what another store object remembers.
    std::shared_ptr<JsonReviewStateStore> NewStore() const { return std::make_shared<JsonReviewStateStore>(m_folder.path()); }
    // A reviews.json of a newer version, which no update replaces; the warnings saying so
    // are silenced until the test restores the rules.
    void WriteNewerFile() const
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velmor.sharedjson.warning=false"));
        QFile file(Folder() + QStringLiteral("/reviews.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk when the local QFile is destroyed at the end of the function,
        // before a slot is built on the folder.
        file.write(R"({"version": 2})");
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(ReviewStateSlotTest, ASlotWithoutAStoreChangesOnlyItsOwnState)
{
    ReviewState start;
    start.Title = QStringLiteral("T");
    ReviewStateSlot slot(start);

    const ReviewState& result = test::Await(slot.Update(MarkViewed));

    EXPECT_EQ(result.Title, QStringLiteral("T"));
    EXPECT_TRUE(slot.State().Viewed.Contains(QStringLiteral("a.txt")));
    // The test's folder stays empty because this slot was given no function to store with.
    EXPECT_TRUE(NewStore()->LoadAll().IsEmpty());
}

TEST_F(ReviewStateSlotTest, TheFirstUpdateOfAnUnstoredReviewStartsFromTheSlotsStateAndStoresIt)
{
    ReviewState start;
    start.Title = QStringLiteral("From the provider");
    const std::shared_ptr<JsonReviewStateStore> store = NewStore();
    // The lambda shares ownership of the store, so the store lives at least as long as the slot
    // that calls it.
    ReviewStateSlot slot(start, [store](const ReviewStateChange& change) { return store->Update(pullRequest, change); });

    test::Await(slot.Update(MarkViewed));

    // MarkViewed does not set a title, so the title can only come from the state that the slot
    // started with.
    EXPECT_EQ(slot.State().Title, QStringLiteral("From the provider"));
    EXPECT_EQ(store->Load(pullRequest), slot.State());
}

TEST_F(ReviewStateSlotTest, AnUpdateKeepsWhatAnotherProcessStoredSinceTheSlotWasBuilt)
{
    // The slot is built while nothing is stored. It learns of the suggestion added below when its
    // own update runs on the stored state.
    ReviewStateSlot slot = ReviewStateSlot::ForPullRequest(NewStore(), pullRequest);
    StoredSuggestion suggestion;
    suggestion.Suggestion.Id = QStringLiteral("s-1");
    // Another store over the same file stands for an agent command of another process.
    test::Await(NewStore()->Update(pullRequest, [&suggestion](std::optional<ReviewState> stored) {
        ReviewState state = stored.value_or(ReviewState());
        state.Suggestions.push_back(suggestion);
        return state;
    }));

    test::Await(slot.Update(MarkViewed));

    ASSERT_EQ(slot.State().Suggestions.size(), 1u);
    EXPECT_TRUE(slot.State().Viewed.Contains(QStringLiteral("a.txt")));
    // Slot and file must agree after the update: both hold the other writer's suggestion and this
    // slot's viewed mark.
    EXPECT_EQ(NewStore()->Load(pullRequest), slot.State());
}

TEST_F(ReviewStateSlotTest, TheSlotKeepsTheChangeWhenTheStoreDoesNotWriteIt)
{
    WriteNewerFile();
    ReviewStateSlot slot = ReviewStateSlot::ForFolder(NewStore(), Folder());

    test::Await(slot.Update(MarkViewed));

    EXPECT_TRUE(slot.State().Viewed.Contains(QStringLiteral("a.txt")));
    // The file of the newer version has no reviews, so an empty state here shows that the change
    // stayed in the slot alone.
    EXPECT_EQ(NewStore()->LoadLocal(Folder()), ReviewState::Empty());
    // The rules are global to the process and this fixture has no TearDown to clear them. The
    // checks above do not end the test when they fail, so this line is still reached.
    QLoggingCategory::setFilterRules(QString());
}

ReviewState MarkAlsoViewed(const ReviewState& state)
{
    return state.WithViewed(QStringLiteral("b.txt"), QStringLiteral("b2"), true);
}

// Both updates start before either ends, as two quick clicks on the window's thread do.
QCoro::Task<> UpdateTwiceAtOnce(ReviewStateSlot& slot)
{
    // A QCoro::Task starts running when it is called and not when it is awaited, so both updates
    // are under way before the first co_await. The slot is taken by reference and has to outlive
    // this coroutine.
    QCoro::Task<ReviewState> first = slot.Update(MarkViewed);
    QCoro::Task<ReviewState> second = slot.Update(MarkAlsoViewed);
    co_await first;
    co_await second;
}

TEST_F(ReviewStateSlotTest, UpdatesUnderWayAtOnceKeepEachOthersChangesWhenTheStoreDoesNotWriteThem)
{
    WriteNewerFile();
    ReviewStateSlot slot = ReviewStateSlot::ForFolder(NewStore(), Folder());

    // Neither change reaches the file, so the second update cannot pick up the first one from
    // there. If a finished update replaced the slot's state with a result based on an earlier one,
    // a.txt or b.txt would be missing.
    test::Await(UpdateTwiceAtOnce(slot));

    EXPECT_TRUE(slot.State().Viewed.Contains(QStringLiteral("a.txt")));
    EXPECT_TRUE(slot.State().Viewed.Contains(QStringLiteral("b.txt")));
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
} // namespace velmor
