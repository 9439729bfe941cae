/*
 * Checks the search for blocks of lines that were removed in one place and added in another,
 * within a file or across files. Each test diffs pairs of texts, hands the list of diffs to
 * MoveDetector::Detect and compares the blocks it returns. A file is known only by its position in
 * that list, so the order in which diffs are pushed decides the expected numbers. The table covers
 * what counts as a move, and the tests after it cover binary files, very common lines and
 * cancelling.
 */
#include "Diffing/MoveDetector.h"

#include "Diffing/TextDiffer.h"
#include "Foundation/OperationCanceledException.h"
#include "MergeTestText.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Document;

// Lines that stay in place around the moves.
#define STAY "int main()\n{\n    setUp();\n    run();\n    tearDown();\n}\n"
// A macro and not a constant, so that the compiler joins it with neighbouring literals, as in STAY
// BLOCK. STAY has six lines and this has three, hence the many expected ranges {6, 3} and {0, 3}.
#define BLOCK "alpha(first);\nbeta(second);\ngamma(third);\n"

struct FilePair
{
    const char* Left;
    const char* Right;
};

// One row: the file pairs in index order and the moves expected from them, where an empty list
// means that nothing may be reported.
struct MoveCase
{
    const char* Name;
    std::vector<FilePair> Files;
    WhitespaceMode Whitespace;
    std::vector<MovedBlock> Expected;
};

// `from` counts lines in the left text of fromFile, `to` in the right text of toFile. Ranges are
// start and count.
MovedBlock Move(int fromFile, LineRange from, int toFile, LineRange to)
{
    return {fromFile, from, toFile, to};
}

// Two rows fix the smallest move: two lines with 10 letters in all are dropped, two with 22
// letters and digits are kept. In the longest-paste row five lines are removed once but pasted as
// three in file 1 and as five in file 2, and only the longer paste is listed. In the last row the
// second target starts at 9, after three moved lines and the six of STAY.
const MoveCase moveCases[] = {
    {"Three lines moved from the top to the bottom of a file", {{BLOCK STAY, STAY BLOCK}}, WhitespaceMode::Exact,
     {Move(0, {0, 3}, 0, {6, 3})}},
    {"Re-indented lines are still a move when white space counts", {{BLOCK STAY, STAY "    alpha(first);\n\tbeta(second);\n  gamma(third);  \n"}},
     WhitespaceMode::Exact, {Move(0, {0, 3}, 0, {6, 3})}},
    {"Spaces inside the lines are ignored when the diff ignores white space",
     {{BLOCK STAY, STAY "alpha( first );\nbeta (second);\ngamma(third) ;\n"}}, WhitespaceMode::IgnoreAll, {Move(0, {0, 3}, 0, {6, 3})}},
    {"Two short lines are not worth a move", {{"abcde\nfghij\n" STAY, STAY "abcde\nfghij\n"}}, WhitespaceMode::Exact, {}},
    {"Two lines with twenty letters and digits are a move", {{"computeTotal1();\nrenderIt2();\n" STAY, STAY "computeTotal1();\nrenderIt2();\n"}},
     WhitespaceMode::Exact, {Move(0, {0, 2}, 0, {6, 2})}},
    {"Lines changed in place are not a move of themselves", {{STAY BLOCK, STAY "  alpha(first);\n  beta(second);\n  gamma(third);\n"}},
     WhitespaceMode::Exact, {}},
    {"A block cut from one file and pasted into another links the two files", {{STAY BLOCK, STAY}, {STAY, BLOCK STAY}},
     WhitespaceMode::Exact, {Move(0, {6, 3}, 1, {0, 3})}},
    {"The longest paste wins the removed lines", {{BLOCK "delta(fourth);\nepsilon(fifth);\n" STAY, STAY}, {STAY, STAY BLOCK}, {STAY, STAY BLOCK "delta(fourth);\nepsilon(fifth);\n"}},
     WhitespaceMode::Exact, {Move(0, {0, 5}, 2, {6, 5})}},
    {"Moves are listed by target file and line", {{STAY "one();\ntwo();\nthree();\n", "one();\ntwo();\nthree();\n" STAY BLOCK}, {"x\n" BLOCK STAY, "x\n" STAY}},
     WhitespaceMode::Exact, {Move(0, {6, 3}, 0, {0, 3}), Move(1, {1, 3}, 0, {9, 3})}},
};

class MoveDetectorExamples : public testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveDetectorExamples, FindsTheMoves)
{
    const MoveCase& c = GetParam();
    std::vector<FileDiffPtr> diffs;
    for (const FilePair& file : c.Files)
        diffs.push_back(TextDiffer::Diff(Document(file.Left), Document(file.Right), DiffOptions::Make(DiffAlgorithmKind::Histogram, c.Whitespace)));
    EXPECT_EQ(MoveDetector::Detect(diffs), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, MoveDetectorExamples, testing::ValuesIn(moveCases),
                         [](const auto& info) { return test::SentenceName(info.param.Name); });

TEST(MoveDetector, ABinaryDiffContributesNothingAndKeepsTheFileIndices)
{
    std::vector<FileDiffPtr> diffs{TextDiffer::Diff(TextDocument::Binary(12), Document(BLOCK)),
                                   TextDiffer::Diff(Document(BLOCK STAY), Document(STAY BLOCK))};
    // File 0 gains BLOCK on its right side, yet it must not claim the lines removed from file 1.
    // It still takes up index 0, so the move is numbered 1 on both ends.
    EXPECT_EQ(MoveDetector::Detect(diffs), std::vector<MovedBlock>{Move(1, {0, 3}, 1, {6, 3})});
}

TEST(MoveDetector, ACommonLineIsMatchedOnlyAgainstItsFirstSixtyFourRemovals)
{
    // Diffs 0 to 63 remove only the block's first line; diff 64 removes the whole block,
    // diff 65 adds it. The 65th removal of the first line is not indexed, so the move
    // can only start at the block's second line.
    std::vector<FileDiffPtr> diffs;
    // Uses up the 64 indexed removals of the first line before the real block is reached.
    for (int i = 0; i < 64; ++i)
        diffs.push_back(TextDiffer::Diff(Document("alpha(first);\n" STAY), Document(STAY)));
    diffs.push_back(TextDiffer::Diff(Document(BLOCK STAY), Document(STAY)));
    diffs.push_back(TextDiffer::Diff(Document(STAY), Document(BLOCK STAY)));
    // The block would be {0, 3}; without its first line it is {1, 2}. The two lines left hold
    // exactly twenty letters, so shortening them would make the move vanish.
    EXPECT_EQ(MoveDetector::Detect(diffs), std::vector<MovedBlock>{Move(64, {1, 2}, 65, {1, 2})});
}

TEST(MoveDetector, AStopRequestEndsTheSearch)
{
    std::stop_source stop;
    // Stopped before the search begins. The input does hold a move, so a search that ignored the
    // token would return it and not throw.
    stop.request_stop();
    std::vector<FileDiffPtr> diffs{TextDiffer::Diff(Document(BLOCK STAY), Document(STAY BLOCK))};
    EXPECT_THROW(MoveDetector::Detect(diffs, stop.get_token()), OperationCanceledException);
}

} // namespace
} // namespace velmor
