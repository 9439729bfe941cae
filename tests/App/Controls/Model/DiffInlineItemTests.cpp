/*
 * Pins down the values behind the items placed between diff lines: where an item starts, whether
 * it starts expanded, and what makes two of them equal. Two helpers build anchors and stored
 * suggestions, and the tests construct the items directly from them, with no view or display model
 * involved. The tests share no state, so they can run in any order.
 */
#include "App/Controls/Model/ComposerRequest.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "Foundation/ArgumentException.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

ThreadAnchor Anchor(int start, int end)
{
    return {QStringLiteral("a.txt"), ThreadSide::Right, start, end};
}

// The anchor ends at 9, the same line the tests pass to SuggestionItem, so only the start given
// here can move StartLine().
StoredSuggestion Suggestion(int anchorStart)
{
    StoredSuggestion stored;
    stored.SourceId = QStringLiteral("agent-1");
    stored.Suggestion.Id = QStringLiteral("s7");
    stored.Suggestion.Anchor = Anchor(anchorStart, 9);
    return stored;
}

TEST(DiffInlineItemTest, StartLinesAndExpansionFollowEachKind)
{
    ReviewThread thread;
    thread.Anchor = Anchor(4, 9);
    EXPECT_EQ(DiffThread(QStringLiteral("t"), DiffSide::Right, 9, thread, nullptr).StartLine(), 4);
    thread.Anchor.reset();
    EXPECT_EQ(DiffThread(QStringLiteral("t"), DiffSide::Right, 9, thread, nullptr).StartLine(), 9);
    thread.Status = ThreadStatus::Resolved;
    EXPECT_FALSE(DiffThread(QStringLiteral("t"), DiffSide::Right, 9, thread, nullptr).StartsExpanded());

    CommentDraft draft;
    draft.Anchor = Anchor(12, 14);
    EXPECT_EQ(DiffDraftItem(QStringLiteral("draft:1"), DiffSide::Left, 10, draft).StartLine(), 10);
    EXPECT_EQ(DiffComposerItem(DiffComposerItem::NewId, DiffSide::Right, 8, 6).StartLine(), 6);
    EXPECT_EQ(SuggestionItem(QStringLiteral("k"), DiffSide::Right, 9, Suggestion(3)).StartLine(), 3);
    EXPECT_EQ(SuggestionItem(QStringLiteral("k"), DiffSide::Right, 9, Suggestion(-1)).StartLine(), 9);
    EXPECT_TRUE(SuggestionItem(QStringLiteral("k"), DiffSide::Right, 9, Suggestion(3)).StartsExpanded());
}

TEST(DiffInlineItemTest, ItemsAreEqualByKindAndValue)
{
    const DiffComposerItem composer(DiffComposerItem::NewId, DiffSide::Right, 8, 6);
    EXPECT_EQ(composer, DiffComposerItem(DiffComposerItem::NewId, DiffSide::Right, 8, 6));
    EXPECT_FALSE(composer == DiffComposerItem(DiffComposerItem::NewId, DiffSide::Right, 8, 7));
    CommentDraft draft;
    draft.Id = QStringLiteral("x");
    EXPECT_FALSE(DiffDraftItem(QStringLiteral("a"), DiffSide::Right, 8, draft) == composer);

    // Replies by value, not by list: a view model lists new objects each time.
    const auto replies = std::make_shared<const std::vector<CommentDraft>>(1, draft);
    const auto sameReplies = std::make_shared<const std::vector<CommentDraft>>(1, draft);
    // Only Content differs, so the comparison has to look inside each reply and not just at its Id
    // or the list's length.
    CommentDraft other = draft;
    other.Content = QStringLiteral("changed");
    const auto otherReplies = std::make_shared<const std::vector<CommentDraft>>(1, other);
    const DiffThread thread(QStringLiteral("t"), DiffSide::Right, 2, {}, replies);
    EXPECT_EQ(thread, DiffThread(QStringLiteral("t"), DiffSide::Right, 2, {}, replies));
    EXPECT_EQ(thread, DiffThread(QStringLiteral("t"), DiffSide::Right, 2, {}, sameReplies));
    EXPECT_FALSE(thread == DiffThread(QStringLiteral("t"), DiffSide::Right, 2, {}, otherReplies));
    EXPECT_FALSE(thread == DiffThread(QStringLiteral("t"), DiffSide::Right, 2, {}, nullptr));
    // No list and an empty list both mean no replies and must compare equal.
    const DiffThread withoutReplies(QStringLiteral("t"), DiffSide::Right, 2, {}, nullptr);
    EXPECT_EQ(withoutReplies, DiffThread(QStringLiteral("t"), DiffSide::Right, 2, {}, std::make_shared<const std::vector<CommentDraft>>()));
}

TEST(DiffInlineItemTest, ASuggestionsKeyNamesItsSourceAndIdAndNeedsASuggestion)
{
    const StoredSuggestion stored = Suggestion(3);
    EXPECT_EQ(SuggestionItem::KeyOf(stored), QStringLiteral("suggestion:agent-1:s7"));
    try {
        SuggestionItem::KeyOf(nullptr);
        // Reached only if KeyOf returns; another exception type would pass the handler and fail
        // the test too.
        FAIL() << "no exception";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), QStringLiteral("suggestion"));
    }
}

// A card is reused while its request stays equal, so a fresh close callback must not make
// a request look new.
TEST(DiffInlineItemTest, ComposerRequestsAreEqualByTheirDataWhateverTheirCloseCallback)
{
    int closed = 0;
    ComposerRequest request{QStringLiteral("t1"), DiffSide::Right, 3, 5, QStringLiteral("a\nb\nc"), [&closed] { ++closed; }};
    ComposerRequest other = request;
    // Clearing the copy's callback leaves the one in request intact, which the call at the end
    // proves by raising closed to 1.
    other.Close = {};
    EXPECT_EQ(request, other);
    other.DraftId = QStringLiteral("d1");
    EXPECT_FALSE(request == other);
    request.Close();
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace velmor
