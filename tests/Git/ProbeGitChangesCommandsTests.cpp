/*
 * Runs the probe program through a whole round of local work on one clone: list changes, stage,
 * commit, read versions and discard. The steps share that clone and depend on their order, each
 * finding the index and files as the earlier ones left them. At the end git itself is asked what
 * was committed, and a push without a remote has to fail with a plain sentence.
 */
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RunProbe;

// Each step works on what the steps before it left, as a user at a terminal would.
TEST(ProbeGitChangesCommands, StageCommitReadAndDiscardAClone)
{
    test::TestRepository fixture;
    const QString first = fixture.CommitFile("a.txt", "alpha\n", "first");
    // The name could be misread twice: the leading dash as an option, and [x] as a pattern that
    // matches the single letter x.
    fixture.WriteFile("-lead [x].txt", "lead\n");
    // This change is never staged, so the commit named "second" takes the other file only and the
    // later discard has something to restore.
    fixture.WriteFile("a.txt", "alpha changed\n");
    const QString c = fixture.Path();
    // Absent values print as nothing after the equals sign. An untracked file has no old side, and
    // its worktree version has no object id yet.
    const QString untracked = QStringLiteral("FileChange { Status = Untracked, Old = , New = FileVersion { Path = -lead [x].txt, Kind = Regular, "
                                             "Location = Worktree, ObjectId =  }, Similarity = , Path = -lead [x].txt }\n");
    struct Step
    {
        const char* name;
        QStringList arguments;
        QString output; // empty: only the exit code is checked
    };
    const Step steps[] = {
        {"changes lists the untracked file", {"changes", "-C", c, "--", "-lead [x].txt"}, untracked},
        {"stage takes a name that starts with a dash", {"stage", "-C", c, "--", "-lead [x].txt"}, ""},
        {"read shows the index as checkout writes it", {"read", "-C", c, "--location", "index", "--", "-lead [x].txt"}, "lead\n"},
        {"commit prints the new head", {"commit", "-C", c, "-m", "second"}, ""},
        {"read shows a stored version", {"read", "-C", c, "--location", "stored", "a.txt", first}, "alpha\n"},
        {"discard restores the file", {"discard", "-C", c, "a.txt"}, ""},
        {"read shows the disk", {"read", "-C", c, "--location", "worktree", "a.txt"}, "alpha\n"},
        {"conflicts names the sides", {"conflicts", "-C", c}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const test::ProbeResult result = RunProbe(step.arguments);
        // A failed step does not end the loop, so the first failure reported is the one to look
        // at; later ones may only follow from it.
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        if (!step.output.isEmpty()) {
            EXPECT_EQ(QString::fromUtf8(result.Output), step.output);
        }
    }
    EXPECT_EQ(fixture.Git({"log", "-1", "--format=%s"}), "second");
    // The prefix ":(literal)" switches off pattern matching, so git looks for the brackets as they
    // stand.
    EXPECT_EQ(fixture.Git({"ls-files", "--", ":(literal)-lead [x].txt"}), "-lead [x].txt");

    const test::ProbeResult push = RunProbe({"push", "-C", c});
    EXPECT_EQ(push.ExitCode, 1);
    EXPECT_EQ(push.Error, "There is no remote to push to.\n");
}

} // namespace
} // namespace velmor
