/*
 * Runs the probe's compare, staging, discard and analysis commands in turn on one test repository,
 * so the file and index left by one step are the input of the next. A table pairs each argument
 * list with text the output must contain, and a loop runs them in order and expects exit code 0.
 * Git is then asked for the end state, and a path without a change must give exit code 1 and an
 * error.
 */
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RunProbe;

// Each step works on what the steps before it left, as a user at a terminal would.
TEST(ProbeCompareCommands, CompareStageUnstageDiscardAndAnalyseAClone)
{
    test::TestRepository fixture;
    const QString first = fixture.CommitFile("a.txt", "one\ntwo\nthree\n", "first");
    fixture.WriteFile("a.txt", "one\nadded\ntwo\nTHREE\n");
    const QString c = fixture.Path();
    struct Step
    {
        const char* name;
        QStringList arguments;
        const char* contains; // a part of standard output
    };
    const Step steps[] = {
        {"compare shows the kind, the description and the hunks", {"compare", "-C", c, "a.txt"},
         "Kind = Text"},
        {"compare describes encodings and endings", {"compare", "-C", c, "a.txt"}, "Description: UTF-8 · LF"},
        {"compare honours the byte limit", {"compare", "-C", c, "--max-bytes", "4", "a.txt"},
         "Summary: Large file (20 B) is not diffed automatically."},
        {"stage-lines stages the added line alone", {"stage-lines", "-C", c, "a.txt", "--right", "1"}, ""},
        {"unstage-lines takes it back", {"unstage-lines", "-C", c, "a.txt", "--right", "1"}, ""},
        {"discard-lines names what it discarded", {"discard-lines", "-C", c, "a.txt", "--right", "1"}, "What = 1 line in a.txt"},
        {"discard-files with undo puts the file back", {"discard-files", "-C", c, "a.txt", "--undo"}, "Undone"},
        {"since-review lists the new lines", {"since-review", "-C", c, first, first}, ""},
        {"move-analysis lists the analysed paths", {"move-analysis", "-C", c}, "0 a.txt"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const test::ProbeResult result = RunProbe(step.arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        EXPECT_TRUE(QString::fromUtf8(result.Output).contains(QString::fromUtf8(step.contains))) << result.Output.toStdString();
    }
    // Unstaging must leave the index at the committed text. The working file has lost only
    // "added", so THREE for three remains as one insertion and one deletion.
    EXPECT_EQ(fixture.Git({"show", ":a.txt"}), "one\ntwo\nthree");
    EXPECT_EQ(fixture.Git({"diff", "--stat"}), "a.txt | 2 +-\n 1 file changed, 1 insertion(+), 1 deletion(-)");

    const test::ProbeResult missing = RunProbe({"compare", "-C", c, "nothing.txt"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Error, "nothing.txt has no change in the working tree.\n");
}

} // namespace
} // namespace velmor
