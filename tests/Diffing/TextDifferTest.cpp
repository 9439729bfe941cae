/*
 * Checks TextDiffer::Diff from outside, through the hunks, highlights, options and documents of
 * the FileDiff it returns. A table of worked examples runs under both algorithms with one set of
 * expected hunks, so an example belongs there only if histogram and Myers agree on it. Separate
 * tests cover binary and empty documents, the options, cancellation and the highlighted character
 * ranges.
 */
#include "DiffTestSupport.h"

#include "Diffing/TextDiffer.h"
#include "Foundation/OperationCanceledException.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Document;
using test::Hunk;
using test::Lines;

// One pair of texts with the options that matter to it. The algorithm is left out because it comes
// from the test parameter.
struct WorkedExample
{
    const char* Name;
    QString Left;
    QString Right;
    WhitespaceMode Whitespace;
    bool UseIndentHeuristic;
    std::vector<DiffHunk> Expected;
};

const auto Exact = WhitespaceMode::Exact;
const auto IgnoreAll = WhitespaceMode::IgnoreAll;

const std::vector<WorkedExample>& WorkedExamples()
{
    static const std::vector<WorkedExample> examples = {
        {"equal documents give no hunks", "a\nb\nc\n", "a\nb\nc\n", Exact, true, {}},
        {"a last line that gains an ending differs in exact mode", "a\nb", "a\nb\n", Exact, true, {Hunk(1, 1, 1, 1)}},
        {"a last line that gains an ending is equal when ignoring white space", "a\nb", "a\nb\n", IgnoreAll, true, {}},
        {"lines that differ only in white space differ in exact mode", "x = 1;\n", "x  =1 ;\n", Exact, true, {Hunk(0, 1, 0, 1)}},
        {"lines that differ only in white space are equal when ignoring it", "x = 1;\n", "x  =1 ;\n", IgnoreAll, true, {}},
        {"a file whose endings changed to CR LF differs on every line", "a\nb\n", "a\r\nb\r\n", Exact, true, {Hunk(0, 2, 0, 2)}},
        {"an empty left document against three lines is one insertion", "", "a\nb\nc\n", Exact, true, {Hunk(0, 0, 0, 3)}},
        {"the rarest common line anchors, the later left occurrence winning a tie", "C\nA\nB\nA\nD\n", "E\nA\nF\n", Exact, true,
         {Hunk(0, 3, 0, 1), Hunk(4, 1, 2, 1)}},
        {"two single different lines are one hunk", "a\n", "b\n", Exact, true, {Hunk(0, 1, 0, 1)}},
        {"ranges without a common line are one hunk", "a\nb\nc\n", "x\ny\n", Exact, true, {Hunk(0, 3, 0, 2)}},
        {"the indent heuristic puts an inserted block after its opening line",
         "a();\nif (x) {\n    c();\n}\n", "a();\nif (x) {\n    b();\n}\nif (x) {\n    c();\n}\n", Exact, true, {Hunk(1, 0, 1, 3)}},
        {"without the indent heuristic an inserted block slides to its lowest place",
         "a();\nif (x) {\n    c();\n}\n", "a();\nif (x) {\n    b();\n}\nif (x) {\n    c();\n}\n", Exact, false, {Hunk(2, 0, 2, 3)}},
        {"a block that cannot slide stays where the algorithm put it", "a\nb\nc\n", "a\nb\nx\ny\nc\n", Exact, true, {Hunk(2, 0, 2, 2)}},
    };
    return examples;
}

class TextDifferWorkedExamples : public ::testing::TestWithParam<DiffAlgorithmKind>
{
};

// Runs the whole table in one test per algorithm. EXPECT_EQ lets the loop go on after a mismatch,
// and the example's name in the message tells which row failed.
TEST_P(TextDifferWorkedExamples, GiveTheExpectedHunks)
{
    for (const WorkedExample& example : WorkedExamples()) {
        const FileDiffPtr diff = TextDiffer::Diff(Document(example.Left), Document(example.Right),
                                                  DiffOptions::Make(GetParam(), example.Whitespace, example.UseIndentHeuristic));
        EXPECT_EQ(test::Describe(diff->Hunks()), test::Describe(example.Expected)) << example.Name;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the enum names must
// keep to them.
INSTANTIATE_TEST_SUITE_P(BothAlgorithms, TextDifferWorkedExamples,
                         ::testing::Values(DiffAlgorithmKind::Histogram, DiffAlgorithmKind::Myers),
                         [](const auto& info) { return EnumName(info.param).toStdString(); });

TEST(TextDiffer, ABinarySideGivesNoHunksAndOneSharedEmptyHighlightMap)
{
    // Either side alone must be enough to make the diff binary, so the binary document takes each
    // place in turn.
    for (const bool binaryOnLeft : {true, false}) {
        const TextDocumentPtr binary = TextDocument::Binary(12);
        const TextDocumentPtr text = Lines({"a", "b"});
        const FileDiffPtr diff = binaryOnLeft ? TextDiffer::Diff(binary, text) : TextDiffer::Diff(text, binary);
        EXPECT_TRUE(diff->IsBinary());
        EXPECT_TRUE(diff->Hunks().empty());
        EXPECT_TRUE(diff->LeftHighlights().empty());
        EXPECT_EQ(diff->SharedLeftHighlights(), diff->SharedRightHighlights());
    }
}

TEST(TextDiffer, EmptyAgainstEmptyGivesNoHunks)
{
    const FileDiffPtr diff = TextDiffer::Diff(TextDocument::Empty(), TextDocument::Empty());
    EXPECT_FALSE(diff->IsBinary());
    EXPECT_TRUE(diff->Hunks().empty());
}

// The first check passes options that differ from the default in every field, so a diff that fell
// back to the default would show. The last one dereferences the default and compares its values.
TEST(TextDiffer, KeepsTheGivenOptionsInstanceOrTheSharedDefault)
{
    const DiffOptionsPtr options = DiffOptions::Make(DiffAlgorithmKind::Myers, WhitespaceMode::IgnoreAll, false);
    EXPECT_EQ(TextDiffer::Diff(Lines({"a"}), Lines({"b"}), options)->Options(), options);
    EXPECT_EQ(TextDiffer::Diff(Lines({"a"}), Lines({"b"}))->Options(), DiffOptions::Default());
    EXPECT_EQ(*DiffOptions::Default(), (DiffOptions{DiffAlgorithmKind::Histogram, WhitespaceMode::Exact, true}));
}

TEST(TextDiffer, KeepsBothDocuments)
{
    const TextDocumentPtr left = Lines({"a"});
    const TextDocumentPtr right = Lines({"b"});
    const FileDiffPtr diff = TextDiffer::Diff(left, right);
    EXPECT_EQ(diff->Left(), left);
    EXPECT_EQ(diff->Right(), right);
}

// Stop is requested before the diff starts, and the second lines differ, so both algorithms have
// work left when they meet the token.
TEST(TextDiffer, ACancelledTokenEndsTheDiff)
{
    std::stop_source source;
    source.request_stop();
    for (const DiffAlgorithmKind algorithm : {DiffAlgorithmKind::Histogram, DiffAlgorithmKind::Myers}) {
        EXPECT_THROW(TextDiffer::Diff(Lines({"a", "b"}), Lines({"a", "c"}), DiffOptions::Make(algorithm, WhitespaceMode::Exact),
                                      source.get_token()),
                     OperationCanceledException);
    }
}

// The counterpart of the test above: with equal documents an already stopped token does not throw,
// and the result has no hunks. Code that relies on cancellation cannot expect an exception from
// every call.
TEST(TextDiffer, ACancelledTokenIsNotTestedWhenNothingIsLeftToDiff)
{
    std::stop_source source;
    source.request_stop();
    EXPECT_TRUE(TextDiffer::Diff(Lines({"a"}), Lines({"a"}), nullptr, source.get_token())->Hunks().empty());
}

TEST(TextDiffer, FillsTheHighlightsOfPairedLines)
{
    const FileDiffPtr diff = TextDiffer::Diff(Lines({"int x;", "foo(a, b)", "end"}), Lines({"int x;", "foo(x, y)", "end"}));
    const HighlightMap expected = {{1, {CharRange{4, 4}}}};
    EXPECT_EQ(diff->LeftHighlights(), expected);
    EXPECT_EQ(diff->RightHighlights(), expected);
}

} // namespace
} // namespace velmor
