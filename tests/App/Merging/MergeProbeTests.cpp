// `vm --merge` through the real probe: git's merge tool form over files, and the
// repository form over a clone in the middle of a merge.
#include "MergeToolFolder.h"

#include "common/ProbeRun.h"
#include "common/ProbeScript.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeScriptCase;

// Must match the text form of a filler cell character for character, since the expected probe
// output is built from it.
const char* const FillerCell = "MergeCell { Kind = Filler, Text = , Line = -1 }";

// The probe prints a row as its index, a space, the row's text form and a line feed.
std::string MergeRowText(int index, const QString& text)
{
    return (QString::number(index) + QLatin1Char(' ') + text + QLatin1Char('\n')).toStdString();
}

// The rows of a file whose one conflict is chunk 0: its button row, then one line row
// with these cells.
std::string OneConflictRows(const char* ours, const char* base, const char* result, const char* theirs)
{
    // The button row repeats %1, so a single arg call fills all four cells. The line row passes
    // its four cells in one call, which replaces them in one pass and leaves any percent sign
    // inside a cell's text alone. The closing line pairs chunk with row, here 0:0.
    return MergeRowText(0, QStringLiteral("MergeRow { Kind = Actions, Chunk = 0, Ours = %1, Base = %1, Result = %1, Theirs = %1, FoldedLines = 0 }")
                      .arg(QLatin1String(FillerCell))) +
        MergeRowText(1, QStringLiteral("MergeRow { Kind = Lines, Chunk = 0, Ours = %1, Base = %2, Result = %3, Theirs = %4, FoldedLines = 0 }")
                   .arg(QLatin1String(ours), QLatin1String(base), QLatin1String(result), QLatin1String(theirs))) +
        "conflict-rows 0:0\n";
}

class MergeToolProbe : public testing::TestWithParam<ProbeScriptCase>
{
protected:
    // One conflict: "b" became "B1" on ours and "B2" on theirs.
    QStringList Arguments()
    {
        // Writes the files first, so the paths named below exist by the time the probe starts.
        m_folder.Target(QByteArray("b\n"), "B1\n", "B2\n");
        // Four files after the option mean BASE, LOCAL, REMOTE, MERGED, in this order. With three,
        // BASE is left out.
        QStringList arguments{"vm", "--merge"};
        for (const char* name : {"BASE", "LOCAL", "REMOTE", "a.txt"})
            arguments.append(m_folder.PathOf(QString::fromLatin1(name)));
        return arguments;
    }

    // A member rather than a local of Arguments, because the temporary folder is deleted together
    // with this object and has to outlast the probe run.
    test::MergeToolFolder m_folder;
};

TEST_P(MergeToolProbe, RunsTheScript)
{
    test::ExpectProbeScript(Arguments(), GetParam());
}

// After choosing theirs, the result cell shows B2 with line -1, since result cells carry no source
// line number.
const std::string ResolvedRows = OneConflictRows(
    "MergeCell { Kind = Ours, Text = B1, Line = 0 }", "MergeCell { Kind = Unchanged, Text = b, Line = 0 }",
    "MergeCell { Kind = Resolved, Text = B2, Line = -1 }", "MergeCell { Kind = Theirs, Text = B2, Line = 0 }");

// Each case gives the script, the expected output, the exit code and the error text. A word that
// fails ends with exit code 1 and one sentence. In the first case the scroll goes to row 0, the
// button row of the only conflict, and choosing ours then makes the summary read 1 of 1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MergeToolProbe,
    testing::Values(
        ProbeScriptCase{"navigation_asks_to_scroll", "load\nrun NextConflictCommand\nrun UseOursCommand\nget Summary\n",
                        "scroll 0\nSummary = \"1 of 1 conflicts resolved\"\n", 0, ""},
        ProbeScriptCase{"abort_finishes_with_one", "load\nrun AbortCommand\n", "Finished 1\n", 0, ""},
        ProbeScriptCase{"words_before_load_say_so", "resolutions\n", "", 1, "The merge is not loaded; run load first.\n"},
        ProbeScriptCase{"an_unknown_resolution", "load\nresolve 0 Sideways\n", "", 1, "'Sideways' is not a resolution.\n"},
        ProbeScriptCase{"a_file_past_the_list", "load\nselect 1\n", "", 1, "Files has no row 1; it has 1.\n"}),
    [](const testing::TestParamInfo<ProbeScriptCase>& info) { return info.param.Name; });

// The first row's expectations are built at run time (the rows' text is long).
TEST_F(MergeToolProbe, SavingWritesMergedAndPrintsFinished)
{
    // The rows are printed after the choice and before the save, so they show the resolved state.
    // Saving comes last because it finishes the tool with 0.
    const test::ProbeResult result = test::RunProbe(
        Arguments(), "load\nget SelectedFile.Path\nget CurrentConflictText\nresolve 0 Theirs\nresolutions\nrows --no-fold\nrun SaveCommand\n");
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.Output.toStdString(), "SelectedFile.Path = \"a.txt\"\nCurrentConflictText = \"Conflict 1 of 1\"\nresolutions 0=Theirs\n" +
                                               ResolvedRows + "Finished 0\n");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(m_folder.Read(QStringLiteral("a.txt")), "B2\n");
}

TEST(MergeRepositoryProbe, ListsSelectsAndStagesTheConflictsOfAClone)
{
    test::TestRepository repo;
    repo.WriteFile("a.txt", "a\n");
    repo.WriteFile("b.txt", "b\n");
    repo.Commit("base");
    repo.Git({"switch", "--quiet", "-c", "feature"});
    repo.WriteFile("a.txt", "a feature\n");
    repo.WriteFile("b.txt", "b feature\n");
    repo.Commit("feature");
    repo.Git({"switch", "--quiet", "main"});
    repo.WriteFile("a.txt", "a main\n");
    repo.WriteFile("b.txt", "b main\n");
    // The id is kept because the label of ours is the branch name followed by the first seven
    // characters of its commit.
    const QString main = repo.Commit("main");
    // Both branches changed the only line of both files, so git has to stop with a failure code.
    // Without that there would be no conflicts to list.
    ASSERT_NE(repo.TryGitIn(repo.Path(), {"merge", "--quiet", "feature"}).ExitCode, 0);

    // Saving b.txt moves the selection on to a.txt, which is why the path is asked for twice. The
    // final rows therefore belong to a.txt, whose conflict is still open.
    const test::ProbeResult result =
        test::RunProbe({"vm", "--merge", "-C", repo.Path()}, "load\nget Files\nget OursLabel\nselect 1\nget SelectedFile.Path\n"
                                                             "run UseTheirsCommand\nrun SaveCommand\nget SelectedFile.Path\nget Files[1].Status\n"
                                                             "rows\n");
    EXPECT_EQ(result.Error, "");
    // An open conflict marks all four cells as conflict, and its result shows the base line "a".
    const std::string rows = OneConflictRows(
        "MergeCell { Kind = Conflict, Text = a main, Line = 0 }", "MergeCell { Kind = Conflict, Text = a, Line = 0 }",
        "MergeCell { Kind = Conflict, Text = a, Line = -1 }", "MergeCell { Kind = Conflict, Text = a feature, Line = 0 }");
    EXPECT_EQ(result.Output.toStdString(), "Files = [2]\nOursLabel = \"main " + main.left(7).toStdString() +
                                               "\"\nSelectedFile.Path = \"b.txt\"\nSelectedFile.Path = \"a.txt\"\n"
                                               "Files[1].Status = \"resolved\"\n" + rows);
    EXPECT_EQ(result.ExitCode, 0);
    // Git lists paths here as long as the index holds several versions of them, so empty output
    // means that b.txt was staged.
    EXPECT_EQ(repo.Git({"ls-files", "--unmerged", "b.txt"}), "");
}

TEST(MergeProbeOptions, NeedsAFolderOrTheMergeToolsFiles)
{
    // Without a folder or files there is nothing to merge, and the probe stops before it reads any
    // script.
    const test::ProbeResult none = test::RunProbe({"vm", "--merge"});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Error, "vm --merge needs -C DIR or the merge tool's files.\n");
    // Two files fit neither the three-file nor the four-file form.
    const test::ProbeResult two = test::RunProbe({"vm", "--merge", "a", "b"});
    EXPECT_EQ(two.ExitCode, 1);
    EXPECT_EQ(two.Error, "vm --merge takes LOCAL REMOTE MERGED, BASE LOCAL REMOTE MERGED or no files.\n");
}

} // namespace
} // namespace velmor
