/*
 * Builds the editable text of a merge, in which open conflicts stand between git-style markers,
 * and the final result text, in which lines from different sides must not run together. A table
 * compares whole texts byte for byte, line endings included, because the endings are what differ
 * between most of its cases. The last test looks up where a chunk stands among the conflicts.
 */
#include "App/Merging/MergeConflicts.h"
#include "App/Merging/MergeEditText.h"
#include "MergeFixtures.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::MergeOf;

struct EditTextCase
{
    const char* Name;
    QByteArray Base;
    QByteArray Ours;
    QByteArray Theirs;
    // Keyed by chunk number; a conflict without an entry stays open and gets markers.
    ConflictResolutions Resolutions;
    QString Expected;
};

void PrintTo(const EditTextCase& row, std::ostream* os)
{
    *os << row.Name;
}

class MergeEditTextBuild : public testing::TestWithParam<EditTextCase>
{
};

TEST_P(MergeEditTextBuild, MarksEachUnresolvedConflict)
{
    const EditTextCase& row = GetParam();
    const auto merge = MergeOf(row.Base, row.Ours, row.Theirs);
    // The first label follows the opening marker and the second the closing one.
    EXPECT_EQ(MergeEditText::Build(*merge, row.Resolutions, QStringLiteral("main 1234567"), QStringLiteral("feature")), row.Expected);
}

// In the mixed case the first ours line ends in "\r\n", so all three markers do too, while
// "theirs" keeps its "\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeEditTextBuild,
    testing::Values(
        EditTextCase{"an_unresolved_conflict_shows_both_sides_between_markers", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n", {},
                     "a\n<<<<<<< main 1234567\nours\n=======\ntheirs\n>>>>>>> feature\nc\n"},
        EditTextCase{"a_resolved_conflict_is_its_chosen_side", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n",
                     {{1, ConflictResolution::Theirs}}, "a\ntheirs\nc\n"},
        EditTextCase{"markers_end_like_the_first_ours_line_and_lines_keep_their_own", "a\r\nb\nc\n", "a\r\nours\r\nc\n",
                     "a\r\ntheirs\nc\n", {}, "a\r\n<<<<<<< main 1234567\r\nours\r\n=======\r\ntheirs\n>>>>>>> feature\r\nc\n"},
        EditTextCase{"a_side_ending_without_a_line_break_still_leaves_the_marker_its_own_line", "a\nb", "a\nours", "a\ntheirs", {},
                     "a\n<<<<<<< main 1234567\nours\n=======\ntheirs\n>>>>>>> feature\n"},
        EditTextCase{"an_empty_ours_uses_a_line_feed", "b\n", "", "theirs\n", {},
                     "<<<<<<< main 1234567\n=======\ntheirs\n>>>>>>> feature\n"}),
    [](const testing::TestParamInfo<EditTextCase>& info) { return info.param.Name; });

TEST(MergeEditTextResult, IsTheResultWithEveryLineOnItsOwn)
{
    // Ours ends without a line break; "both" puts theirs after it.
    const auto merge = MergeOf("a\r\nx", "a\r\nb", "a\r\nc\n");
    // Ours ends in a bare "b", so a "\r\n" goes in before "c\n"; without it the two would read
    // "bc".
    EXPECT_EQ(MergeEditText::Result(*merge, {{1, ConflictResolution::BothOursFirst}}), "a\r\nb\r\nc\n");
    // With one side chosen nothing has to be separated, and the text equals the plain merge
    // result.
    EXPECT_EQ(MergeEditText::Result(*merge, {{1, ConflictResolution::Ours}}), merge->BuildResult({{1, ConflictResolution::Ours}}));
    // An open conflict contributes its base line, still without a line break.
    EXPECT_EQ(MergeEditText::Result(*merge, {}), "a\r\nx");
}

TEST(ConflictPosition, CountsAmongTheConflictsOnly)
{
    const std::vector<int> conflicts{1, 3, 5};
    EXPECT_EQ(ConflictPosition(conflicts, 1), 0);
    EXPECT_EQ(ConflictPosition(conflicts, 5), 2);
    // Chunk 2 lies between two conflicts but is none itself, so it has no position.
    EXPECT_EQ(ConflictPosition(conflicts, 2), std::nullopt);
    EXPECT_EQ(ConflictPosition(conflicts, 6), std::nullopt);
    EXPECT_EQ(ConflictPosition({}, 0), std::nullopt);
}

} // namespace
} // namespace velmor
