/*
 * Runs the probe as a command-line user would and checks its exit code, standard output and
 * standard error. RunProbe takes the arguments and, where needed, the bytes for standard input,
 * and hands back a ProbeResult. The cases cover printing schemas, reading and rewriting agent
 * JSON, parsing an iteration range, and resolving a scope against a git repository built on the
 * spot. Failures are expected to give exit code 1 with the message on standard error.
 */
#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeResult;
using test::RunProbe;

TEST(AgentProbeTest, AgentSchemaPrintsTheStoredTextOrRefusesAnUnknownName)
{
    for (const char* name : {"review-context", "suggestions"}) {
        const ProbeResult printed = RunProbe({QStringLiteral("agent-schema"), QString::fromLatin1(name)});
        EXPECT_EQ(printed.ExitCode, 0) << name;
        // Compared with the whole fixture, so an extra line feed or a changed line ending in the
        // printed text would fail.
        EXPECT_EQ(printed.Output, test::ReadFixture(QStringLiteral("Agents/%1.schema.json").arg(QLatin1String(name))));
    }
    // A refusal leaves standard output empty, so a caller that redirects it gets no partial
    // schema; the message lists the accepted names.
    const ProbeResult unknown = RunProbe({QStringLiteral("agent-schema"), QStringLiteral("settings")});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_TRUE(unknown.Output.isEmpty());
    EXPECT_EQ(unknown.Error, QStringLiteral("Unknown schema 'settings'; expected one of: review-context, suggestions\n"));
}

TEST(AgentProbeTest, AgentJsonWritesBackWhatItReadsFromAFileOrStandardInput)
{
    const QByteArray delivery = test::ReadFixture(QStringLiteral("Agents/delivery.json"));
    const ProbeResult fromFile = RunProbe({QStringLiteral("agent-json"), QStringLiteral("delivery"),
                                           test::FixturesFolder() + QStringLiteral("/Agents/delivery.json")});
    EXPECT_EQ(fromFile.ExitCode, 0) << fromFile.Error.toStdString();
    EXPECT_EQ(fromFile.Output, delivery);

    const ProbeResult fromInput = RunProbe({QStringLiteral("agent-json"), QStringLiteral("suggestions")},
                                           "// agent\n{\"iteration\": 3, \"summary\": \"\xC3\xA9\", \"suggestions\": [],}");
    EXPECT_EQ(fromInput.ExitCode, 0) << fromInput.Error.toStdString();
    EXPECT_EQ(fromInput.Output, "{\n  \"iteration\": 3,\n  \"summary\": \"\\u00E9\",\n  \"suggestions\": []\n}\n");

    // A JSON null is valid input that holds no document, so it is reported on standard output with
    // exit code 0, unlike the empty text in the next test.
    const ProbeResult none = RunProbe({QStringLiteral("agent-json"), QStringLiteral("reply")}, "null");
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_EQ(none.Output, "no document\n");
}

TEST(AgentProbeTest, AgentJsonReportsTheReadersMessage)
{
    // The byte offset counts from zero: the brace is 0, the quoted name takes 1 to 10, the colon
    // is 11, the space 12, and the 7 stands at 13.
    const ProbeResult invalid = RunProbe({QStringLiteral("agent-json"), QStringLiteral("instance")}, "{\"pipeName\": 7}");
    EXPECT_EQ(invalid.ExitCode, 1);
    EXPECT_TRUE(invalid.Output.isEmpty());
    EXPECT_EQ(invalid.Error, QStringLiteral("The text is not valid JSON: \"pipeName\" must be a string, not 7, at byte 13.\n"));

    const ProbeResult empty = RunProbe({QStringLiteral("agent-json"), QStringLiteral("suggest-result")}, "");
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_EQ(empty.Error, QStringLiteral("The text is not valid JSON: The text ends where a value was expected at byte 0.\n"));
}

TEST(AgentProbeTest, ScopeRangePrintsTheScopeOrNone)
{
    // Leading zeros are dropped, so 02..04 means iterations 2 to 4. Three dots do not form a range
    // and give none.
    EXPECT_EQ(RunProbe({QStringLiteral("scope-range"), QStringLiteral("02..04")}).Output,
              "ReviewScope { SinceReview = False, FromIteration = 2, ToIteration = 4 }\n");
    EXPECT_EQ(RunProbe({QStringLiteral("scope-range"), QStringLiteral("2...4")}).Output, "none\n");
}

TEST(AgentProbeTest, ScopeResolvesAgainstASessionOverAFileRemote)
{
    test::TestRepository server;
    // The base commit is made before the feature branch exists; the two later commits both write
    // b.txt on that branch and stand for iterations 1 and 2.
    const QString base = server.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
    server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    const QString first = server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("iteration 1"));
    const QString second = server.CommitFile(QStringLiteral("b.txt"), "c\n", QStringLiteral("iteration 2"));

    const QString clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);

    const QTemporaryDir folder;
    // The fake provider's data names the same org and repo as the clone's remote. Both iterations
    // share one target and merge base, so only the source commit differs between them. The
    // three-argument arg call fills each marker wherever it occurs, which is why %3 can be
    // repeated.
    const QString data = test::WriteTemporaryFile(
        folder, QStringLiteral("fake.json"),
        QStringLiteral(R"({"pullRequests": [{"organization": "org", "name": "repo", "number": 7, "sourceBranch": "feature",
            "iterations": [{"sourceCommit": "%1", "targetCommit": "%3", "mergeBaseCommit": "%3"},
                           {"sourceCommit": "%2", "targetCommit": "%3", "mergeBaseCommit": "%3"}]}]})")
            .arg(first, second, base)
            .toUtf8());
    // Runs the scope command for pull request 7 in the clone, with the case's own options added at
    // the end.
    const auto scope = [&](QStringList options) {
        return RunProbe(QStringList{QStringLiteral("scope"), QStringLiteral("-C"), clone, QStringLiteral("--fake-provider"), data,
                                    QStringLiteral("7")}
                        + options);
    };

    // Without options the range runs from the merge base to the newest iteration, and
    // BaseIteration prints as blank.
    const ProbeResult whole = scope({});
    EXPECT_EQ(whole.ExitCode, 0) << whole.Error.toStdString();
    EXPECT_EQ(whole.Output, QStringLiteral("IterationComparison { Source = %1..%2, Iteration = 2, BaseIteration = , IncludesTargetChanges = False }\n")
                                .arg(base, second)
                                .toUtf8());

    // With iteration 1 marked as reviewed, the range starts at that iteration's commit instead of
    // the merge base.
    const ProbeResult sinceReview = scope({QStringLiteral("--since-review"), QStringLiteral("--reviewed"), QStringLiteral("1")});
    EXPECT_EQ(sinceReview.ExitCode, 0) << sinceReview.Error.toStdString();
    EXPECT_EQ(sinceReview.Output, QStringLiteral("IterationComparison { Source = %1..%2, Iteration = 2, BaseIteration = 1, IncludesTargetChanges = False }\n")
                                      .arg(first, second)
                                      .toUtf8());

    // The range ends at 3 while the data holds two iterations; the command refuses it rather than
    // cutting it down to 2.
    const ProbeResult beyond = scope({QStringLiteral("--iterations"), QStringLiteral("1..3")});
    EXPECT_EQ(beyond.ExitCode, 1);
    EXPECT_TRUE(beyond.Output.isEmpty());
    EXPECT_EQ(beyond.Error, QStringLiteral("The pull request has iterations 1 to 2.\n"));
}

} // namespace
} // namespace velmor
