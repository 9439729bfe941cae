/*
 * Checks how ThreeWayMerge cuts a base and two changed versions into chunks, and how BuildResult
 * turns those chunks back into text. Tables give the exact chunks for small documents and the text
 * for each way of resolving a conflict. Single tests cover line endings, bad chunk indexes, binary
 * input and cancellation. At the end, seeded random edits are checked against rules that hold for
 * any input, such as full coverage of all three documents. Conflicts are addressed by their index
 * in the list of all chunks, not by their place among the conflicts.
 */
#include "Diffing/ThreeWayMerge.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/OperationCanceledException.h"
#include "MergeTestText.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Document;
using test::JoinLines;
using test::RandomText;
using test::WordLines;

MergeChunk Chunk(MergeChunkKind kind, LineRange base, LineRange ours, LineRange theirs)
{
    return {kind, base, ours, theirs};
}

// Each text is a row of words that WordLines turns into a document with one word per line, so an
// index in a range is the position of a word.
struct ChunkCase
{
    const char* Name;
    const char* Base;
    const char* Ours;
    const char* Theirs;
    std::vector<MergeChunk> Expected;
};

const ChunkCase chunkCases[] = {
    {"Changes of separate lines do not conflict", "a b c d e f", "a b X d e f", "a b c d Y f",
     {Chunk(MergeChunkKind::Unchanged, {0, 2}, {0, 2}, {0, 2}), Chunk(MergeChunkKind::OursOnly, {2, 1}, {2, 1}, {2, 1}),
      Chunk(MergeChunkKind::Unchanged, {3, 1}, {3, 1}, {3, 1}), Chunk(MergeChunkKind::TheirsOnly, {4, 1}, {4, 1}, {4, 1}),
      Chunk(MergeChunkKind::Unchanged, {5, 1}, {5, 1}, {5, 1})}},
    {"The same replacement on both sides is one BothSame chunk", "a b c d e f", "a b X Y d e f", "a b X Y d e f",
     {Chunk(MergeChunkKind::Unchanged, {0, 2}, {0, 2}, {0, 2}), Chunk(MergeChunkKind::BothSame, {2, 1}, {2, 2}, {2, 2}),
      Chunk(MergeChunkKind::Unchanged, {3, 3}, {4, 3}, {4, 3})}},
    {"Different insertions at one point conflict at an empty base range", "a b c d e f", "a b c X d e f", "a b c Y d e f",
     {Chunk(MergeChunkKind::Unchanged, {0, 3}, {0, 3}, {0, 3}), Chunk(MergeChunkKind::Conflict, {3, 0}, {3, 1}, {3, 1}),
      Chunk(MergeChunkKind::Unchanged, {3, 3}, {4, 3}, {4, 3})}},
    {"Replacements of neighbouring lines stay separate", "a b c d e f", "a b X d e f", "a b c Y e f",
     {Chunk(MergeChunkKind::Unchanged, {0, 2}, {0, 2}, {0, 2}), Chunk(MergeChunkKind::OursOnly, {2, 1}, {2, 1}, {2, 1}),
      Chunk(MergeChunkKind::TheirsOnly, {3, 1}, {3, 1}, {3, 1}), Chunk(MergeChunkKind::Unchanged, {4, 2}, {4, 2}, {4, 2})}},
    {"An insertion touching a replacement joins it in one conflict", "a b c d e f", "a b X d e f", "a b c Y d e f",
     {Chunk(MergeChunkKind::Unchanged, {0, 2}, {0, 2}, {0, 2}), Chunk(MergeChunkKind::Conflict, {2, 1}, {2, 1}, {2, 2}),
      Chunk(MergeChunkKind::Unchanged, {3, 3}, {3, 3}, {4, 3})}},
    {"A change joins the overlapping change of the other side but not the neighbouring one", "a b c d e f", "a X c Y e f",
     "a b Z W V f",
     {Chunk(MergeChunkKind::Unchanged, {0, 1}, {0, 1}, {0, 1}), Chunk(MergeChunkKind::OursOnly, {1, 1}, {1, 1}, {1, 1}),
      Chunk(MergeChunkKind::Conflict, {2, 3}, {2, 3}, {2, 3}), Chunk(MergeChunkKind::Unchanged, {5, 1}, {5, 1}, {5, 1})}},
    {"Lines appended by one side to an empty base are that side's only", "", "a b", "",
     {Chunk(MergeChunkKind::OursOnly, {0, 0}, {0, 2}, {0, 0})}},
    {"Three empty documents give no chunks", "", "", "", {}},
};

class ThreeWayMergeChunks : public testing::TestWithParam<ChunkCase>
{
};

TEST_P(ThreeWayMergeChunks, CutsTheBaseAsExpected)
{
    const ChunkCase& c = GetParam();
    const ThreeWayMerge merge = ThreeWayMerge::Merge(WordLines(c.Base), WordLines(c.Ours), WordLines(c.Theirs));
    EXPECT_EQ(merge.Chunks(), c.Expected);
}

// The case names are sentences with spaces, which GoogleTest does not allow in a test name, so
// they pass through SentenceName first.
INSTANTIATE_TEST_SUITE_P(Examples, ThreeWayMergeChunks, testing::ValuesIn(chunkCases),
                         [](const auto& info) { return test::SentenceName(info.param.Name); });

struct ResolutionCase
{
    const char* Name;
    ConflictResolution Resolution;
    const char* Expected;
};

// All rows resolve the same conflict, where "c" became "X" in ours and "Y1 Y2" in theirs. The
// lines "a" and "d" around it must come out once in every row.
const ResolutionCase resolutionCases[] = {
    {"Unresolved keeps the base lines", ConflictResolution::Unresolved, "a\nc\nd\n"},
    {"Ours takes our lines", ConflictResolution::Ours, "a\nX\nd\n"},
    {"Theirs takes their lines", ConflictResolution::Theirs, "a\nY1\nY2\nd\n"},
    {"Both ours first puts our lines above theirs", ConflictResolution::BothOursFirst, "a\nX\nY1\nY2\nd\n"},
    {"Both theirs first puts their lines above ours", ConflictResolution::BothTheirsFirst, "a\nY1\nY2\nX\nd\n"},
};

class ThreeWayMergeResolutions : public testing::TestWithParam<ResolutionCase>
{
};

TEST_P(ThreeWayMergeResolutions, BuildsTheMergedText)
{
    const ThreeWayMerge merge = ThreeWayMerge::Merge(WordLines("a c d"), WordLines("a X d"), WordLines("a Y1 Y2 d"));
    // Chunk 0 is the unchanged "a", so the conflict has index 1. The assertion stops the test if
    // that changes, because the resolution below is keyed by this index.
    ASSERT_EQ(merge.Conflicts(), std::vector<int>{1});
    EXPECT_EQ(merge.BuildResult({{1, GetParam().Resolution}}), QString::fromLatin1(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Examples, ThreeWayMergeResolutions, testing::ValuesIn(resolutionCases),
                         [](const auto& info) { return test::SentenceName(info.param.Name); });

// The chunks are a conflict on "a", the unchanged "b c", a conflict on "d" and the unchanged "e",
// hence the indexes 0 and 2. An empty map leaves both conflicts unresolved, which gives back the
// base text.
TEST(ThreeWayMerge, WithoutResolutionsWritesTheBaseInPlaceOfEveryConflict)
{
    const ThreeWayMerge merge = ThreeWayMerge::Merge(WordLines("a b c d e"), WordLines("A b c D e"), WordLines("a1 b c d2 e"));
    EXPECT_EQ(merge.Conflicts(), (std::vector<int>{0, 2}));
    EXPECT_EQ(merge.BuildResult({}), QStringLiteral("a\nb\nc\nd\ne\n"));
}

// The two sides agree on the text "X" and differ only in its ending. That counts as no conflict,
// and the result shows which copy is used: ours, with CR LF.
TEST(ThreeWayMerge, TheSameChangeWithOtherLineEndingsIsBothSameAndTakesOurs)
{
    const ThreeWayMerge merge = ThreeWayMerge::Merge(Document("a\nb\nc\n"), Document("a\nX\r\nc\n"), Document("a\nX\nc\n"));
    ASSERT_EQ(merge.Chunks().size(), 3u);
    EXPECT_EQ(merge.Chunks()[1].Kind, MergeChunkKind::BothSame);
    EXPECT_TRUE(merge.Conflicts().empty());
    EXPECT_EQ(merge.BuildResult({}), QStringLiteral("a\nX\r\nc\n"));
}

TEST(ThreeWayMerge, EachLineKeepsItsOwnEndingAndALineWithoutOneRunsIntoTheNext)
{
    // Theirs' last line has no ending; with theirs first, our line follows it directly.
    const ThreeWayMerge merge = ThreeWayMerge::Merge(Document("a\nb"), Document("a\nX\r\n"), Document("a\nY"));
    // The next line takes the first conflict's index, so an empty list has to end the test here.
    // The result is then "a\n", theirs' "Y" without an ending and ours' "X\r\n", which gives
    // "a\nYX\r\n".
    ASSERT_EQ(merge.Conflicts().size(), 1u);
    EXPECT_EQ(merge.BuildResult({{merge.Conflicts()[0], ConflictResolution::BothTheirsFirst}}), QStringLiteral("a\nYX\r\n"));
}

// The single changed line makes a single chunk with index 0, so 1 and -1 are the nearest indexes
// outside on either side.
TEST(ThreeWayMerge, ChunkResultOfAnUnknownChunkFails)
{
    const ThreeWayMerge merge = ThreeWayMerge::Merge(WordLines("a"), WordLines("b"), WordLines("a"));
    EXPECT_THROW(merge.ChunkResult(1, ConflictResolution::Ours), ArgumentOutOfRangeException);
    EXPECT_THROW(merge.ChunkResult(-1, ConflictResolution::Ours), ArgumentOutOfRangeException);
}

// Chunk 0 is unchanged and chunk 1 is changed by ours alone. Were the resolution for chunk 1
// heeded, theirs' "b" would replace "X".
TEST(ThreeWayMerge, ResolutionsOfChunksThatAreNotConflictsChangeNothing)
{
    const ThreeWayMerge merge = ThreeWayMerge::Merge(WordLines("a b c"), WordLines("a X c"), WordLines("a b c"));
    EXPECT_EQ(merge.BuildResult({{0, ConflictResolution::Theirs}, {1, ConflictResolution::Theirs}}), QStringLiteral("a\nX\nc\n"));
}

// Only ours is binary here; base and theirs are equal texts that would otherwise merge without a
// conflict.
TEST(ThreeWayMerge, ABinarySideIsRefusedRatherThanMergedAsTheBase)
{
    EXPECT_THROW(ThreeWayMerge::Merge(WordLines("a"), TextDocument::Binary(40), WordLines("a")), ArgumentException);
}

// The sides change different lines, so this merge would have no equal documents to take a shortcut
// on, and the stop request is made before it begins.
TEST(ThreeWayMerge, AStopRequestEndsTheMerge)
{
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(ThreeWayMerge::Merge(WordLines("a b"), WordLines("a c"), WordLines("d b"), nullptr, stop.get_token()),
                 OperationCanceledException);
}

// Checks that the ranges of one document, taken chunk by chunk, cover it in order.
void ExpectCovers(const std::vector<MergeChunk>& chunks, LineRange MergeChunk::*side, size_t lineCount, const char* name)
{
    // `next` is the line at which the next chunk has to start. A gap or an overlap shows as a
    // different start, and lines missing at the end show in the final comparison. A failed ASSERT
    // leaves only this helper, so the calling test carries on with its other checks.
    int next = 0;
    for (const MergeChunk& chunk : chunks) {
        ASSERT_EQ((chunk.*side).Start, next) << name << " " << chunk.ToString().toStdString();
        next = (chunk.*side).End();
    }
    EXPECT_EQ(next, static_cast<int>(lineCount)) << name;
}

// The fixed seed repeats the same edits on each run, and the trace adds the round number to a
// failure, so a failing round can be found again.
TEST(ThreeWayMergeProperties, RandomIndependentEditsMergeSoundly)
{
    RandomText random(20261216);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const std::vector<TextLine> baseLines = random.Lines(30);
        const TextDocumentPtr base = RandomText::Document(baseLines);
        // Out of every four rounds, one leaves theirs equal to the base, one leaves ours equal to
        // it, and two edit both sides. The unchanged side is the very same document object as the
        // base.
        const bool oursUnchanged = round % 4 == 1;
        const bool theirsUnchanged = round % 4 == 0;
        const TextDocumentPtr ours = oursUnchanged ? base : RandomText::Document(random.Edit(baseLines, 1 + random.Below(4)));
        const TextDocumentPtr theirs = theirsUnchanged ? base : RandomText::Document(random.Edit(baseLines, 1 + random.Below(4)));

        const ThreeWayMerge merge = ThreeWayMerge::Merge(base, ours, theirs);
        ExpectCovers(merge.Chunks(), &MergeChunk::Base, base->Lines().size(), "base");
        ExpectCovers(merge.Chunks(), &MergeChunk::Ours, ours->Lines().size(), "ours");
        ExpectCovers(merge.Chunks(), &MergeChunk::Theirs, theirs->Lines().size(), "theirs");

        ConflictResolutions allOurs;
        for (int index : merge.Conflicts())
            allOurs[index] = ConflictResolution::Ours;
        // With theirs untouched the merge must reproduce ours completely. Resolving every conflict
        // as ours keeps this check to the text; it does not test that there are no conflicts.
        if (theirsUnchanged) {
            EXPECT_EQ(merge.BuildResult(allOurs), JoinLines(ours));
        }
        // This direction is stricter: no resolutions are given, so a false conflict would write
        // base lines where theirs has changed ones, and the texts would differ.
        if (oursUnchanged) {
            EXPECT_EQ(merge.BuildResult({}), JoinLines(theirs));
        }
        for (const MergeChunk& chunk : merge.Chunks()) {
            if (chunk.Kind != MergeChunkKind::Unchanged)
                continue;
            // Copies the lines of a range, with End() as the exclusive bound. The coverage checks
            // above do not stop the test, so the ranges are used here even after one of them has
            // failed.
            const auto lines = [](const TextDocumentPtr& document, const LineRange& range) {
                return std::vector<TextLine>(document->Lines().begin() + range.Start, document->Lines().begin() + range.End());
            };
            // An unchanged chunk may start at different lines in the three documents, after an
            // earlier insertion for instance, so the comparison is between contents and not
            // positions.
            EXPECT_EQ(lines(ours, chunk.Ours), lines(base, chunk.Base));
            EXPECT_EQ(lines(theirs, chunk.Theirs), lines(base, chunk.Base));
        }
    }
}

} // namespace
} // namespace velmor
