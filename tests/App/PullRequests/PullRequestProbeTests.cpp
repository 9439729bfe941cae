/*
 * Runs the probe program with command-line arguments and compares its exit code, output and error
 * text. The first test only has a target parsed. The second builds a server repository, a clone of
 * it and a data file for the fake service, then lets the probe locate the pull request and open a
 * session on it.
 */
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RunProbe;

TEST(PullRequestProbeTest, PrTargetPrintsTheTargetOrOneSentence)
{
    const test::ProbeResult number = RunProbe({QStringLiteral("pr-target"), QStringLiteral("#12")});
    EXPECT_EQ(number.ExitCode, 0);
    // The absent address prints as nothing after "Url =", while the text form puts the "#" back in
    // front of the number.
    EXPECT_EQ(number.Output, "PullRequestTarget { Url = , Number = 12, Text = #12 }\n");

    const test::ProbeResult invalid = RunProbe({QStringLiteral("pr-target"), QStringLiteral("#abc")});
    EXPECT_EQ(invalid.ExitCode, 1);
    EXPECT_EQ(invalid.Error.trimmed(), QStringLiteral("'#abc' is not a pull request number or address."));
}

TEST(PullRequestProbeTest, LocateAndSessionRunAgainstTheFakeServiceAndAFileRemote)
{
    test::TestRepository server;
    const QString base = server.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
    server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    const QString source = server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("add b"));

    // The clone starts at the base commit and lacks the source commit, which leaves exactly one
    // commit for the session to fetch.
    const QString clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
    // "locate" is run without a target and so goes by the current branch; its name has to equal
    // the sourceBranch in the data file.
    server.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature"), base});

    const QString data = server.Root() + QStringLiteral("/fake.json");
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // %2 occurs twice, so the base commit serves both as target and as merge base.
    file.write(QStringLiteral(R"({"pullRequests": [{"organization": "org", "name": "repo", "number": 7, "sourceBranch": "feature",
        "iterations": [{"sourceCommit": "%1", "targetCommit": "%2", "mergeBaseCommit": "%2"}]}]})")
                   .arg(source, base)
                   .toUtf8());
    // Closing writes out what is still buffered; the probe has to find the complete file.
    file.close();

    const test::ProbeResult located =
        RunProbe({QStringLiteral("locate"), QStringLiteral("-C"), clone, QStringLiteral("--fake-provider"), data});
    EXPECT_EQ(located.ExitCode, 0) << located.Error.toStdString();
    EXPECT_TRUE(located.Output.contains("LocatedPullRequest { Provider = fake, Ref = PullRequestRef {")) << located.Output.toStdString();
    EXPECT_TRUE(located.Output.contains("Number = 7 }, RemoteName = origin }")) << located.Output.toStdString();

    const test::ProbeResult session =
        RunProbe({QStringLiteral("session"), QStringLiteral("-C"), clone, QStringLiteral("--fake-provider"), data, QStringLiteral("7")});
    EXPECT_EQ(session.ExitCode, 0) << session.Error.toStdString();
    const QList<QByteArray> lines = session.Output.split('\n');
    // Guards the access to lines[4] below.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Progress: Loading pull request #7\u2026").toUtf8());
    EXPECT_EQ(lines[1], QStringLiteral("Progress: Fetching 1 commit\u2026").toUtf8());
    // BaseIteration is empty because the iteration is compared with its merge base and not with an
    // earlier iteration.
    EXPECT_EQ(lines[4], QStringLiteral("IterationComparison { Source = %1..%2, Iteration = 1, BaseIteration = , IncludesTargetChanges = False }")
                            .arg(base, source)
                            .toUtf8());

    // The same clone without the fake provider: nothing recognises the host of its remote any
    // more, so even an explicit number fails.
    const test::ProbeResult withoutProvider = RunProbe({QStringLiteral("locate"), QStringLiteral("-C"), clone, QStringLiteral("7")});
    EXPECT_EQ(withoutProvider.ExitCode, 1);
    EXPECT_EQ(withoutProvider.Error.trimmed(), QStringLiteral("None of this clone's remotes is a supported pull request service."));
}

} // namespace
} // namespace velmor
