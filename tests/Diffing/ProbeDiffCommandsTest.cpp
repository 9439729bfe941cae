// The diff engine's probe commands, through the real executable.
#include "common/Fixtures.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Compares the whole output, so an extra line fails too. "foo(" takes four characters, so the
// highlight runs from 4 to 8 and covers "a, b" as one piece, although both sides share the ", " in
// the middle. The added last line is a hunk with an empty left range at 3, and it gets no
// highlights.
TEST(ProbeDiffCommands, DiffPrintsHunksAndTheirHighlights)
{
    // The folder and its files are deleted when this goes out of scope, so it has to outlive the
    // probe run.
    QTemporaryDir folder;
    const QString left = test::WriteTemporaryFile(folder, QStringLiteral("left"), "keep\nfoo(a, b)\nend\n");
    const QString right = test::WriteTemporaryFile(folder, QStringLiteral("right"), "keep\nfoo(x, y)\nend\nmore\n");
    const test::ProbeResult result = test::RunProbe({QStringLiteral("diff"), QStringLiteral("--highlights"), left, right});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output,
              "DiffHunk { Left = LineRange { Start = 1, Count = 1, End = 2, IsEmpty = False }, "
              "Right = LineRange { Start = 1, Count = 1, End = 2, IsEmpty = False } }\n"
              "  Left 1 CharRange { Start = 4, Length = 4, End = 8 }\n"
              "  Right 1 CharRange { Start = 4, Length = 4, End = 8 }\n"
              "DiffHunk { Left = LineRange { Start = 3, Count = 0, End = 3, IsEmpty = True }, "
              "Right = LineRange { Start = 3, Count = 1, End = 4, IsEmpty = False } }\n");
}

// Diffs the same two files with the defaults and with both options changed. The added run has
// three lines either way but starts at 1 or at 2, which shows that the options reach the engine.
// As they change together, the test does not tell which of them moved the run.
TEST(ProbeDiffCommands, DiffHonoursTheAlgorithmAndHeuristicOptions)
{
    const QString base = test::FixturesFolder() + QStringLiteral("/Diffing/compaction/01/");
    const QStringList files = {base + QStringLiteral("left.txt"), base + QStringLiteral("right.txt")};
    const test::ProbeResult withHeuristic = test::RunProbe(QStringList{QStringLiteral("diff")} + files);
    const test::ProbeResult without = test::RunProbe(
        QStringList{QStringLiteral("diff"), QStringLiteral("--algorithm"), QStringLiteral("myers"), QStringLiteral("--no-indent-heuristic")} + files);
    // Only the start of the right range is checked; the full output is printed if the check fails.
    EXPECT_TRUE(withHeuristic.Output.contains("Right = LineRange { Start = 1, Count = 3")) << withHeuristic.Output.toStdString();
    EXPECT_TRUE(without.Output.contains("Right = LineRange { Start = 2, Count = 3")) << without.Output.toStdString();
}

TEST(ProbeDiffCommands, AnUnknownAlgorithmIsOneSentenceAndExitCodeOne)
{
    QTemporaryDir folder;
    const QString file = test::WriteTemporaryFile(folder, QStringLiteral("file"), "a\n");
    // The same readable file is given twice, which leaves the algorithm name as the only thing to
    // complain about.
    const test::ProbeResult result = test::RunProbe({QStringLiteral("diff"), QStringLiteral("--algorithm"), QStringLiteral("patience"), file, file});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Error.trimmed(), QStringLiteral("The algorithm \"patience\" is unknown; use histogram or myers."));
}

TEST(ProbeDiffCommands, HunkContextPrintsTheDeclarationOrNothing)
{
    QTemporaryDir folder;
    const QString file = test::WriteTemporaryFile(folder, QStringLiteral("file"), "class A\n{\n    void Run()\n    {\n        go();\n    }\n}\n");
    EXPECT_EQ(test::RunProbe({QStringLiteral("hunk-context"), file, QStringLiteral("4")}).Output, "void Run()\n");
    const test::ProbeResult none = test::RunProbe({QStringLiteral("hunk-context"), file, QStringLiteral("0")});
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_TRUE(none.Output.isEmpty());
}

} // namespace
} // namespace velmor
