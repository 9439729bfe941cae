// `velmor review-context` and `velmor suggest` for pull requests, run by the probe's
// `agent` exactly as `velmor` runs them, with the fake hosting service registered first,
// against a clone whose remote is served from a local repository.

#include "App/Reviews/JsonReviewStateStore.h"

#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/ScopedEnvironment.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// EXPECT rather than ASSERT, because ASSERT cannot return from a function that has a result. On
// bad JSON the test is marked failed with the text shown, and the caller goes on with an empty
// object.
QJsonObject ParseObject(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

// A failed ASSERT leaves only this function, not its caller. The file is flushed and closed when
// `file` goes out of scope, so the bytes are on disk before a probe reads them.
void WriteProbeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Pull request 7 of fake.test/org/repo with two iterations, served from `server`, and a
// clone of it; the data folder is a fresh one.
class PullRequestAgent : public ::testing::Test
{
protected:
    // Builds the history the tests count on: `base` has a three-line a.txt, `first` changes its
    // second line, and `second` adds b.txt. Iteration 1 therefore touches a.txt alone, and
    // iteration 2 holds both files.
    void SetUp() override
    {
        // Set before any probe runs, because the suggestions test later reads the saved review
        // state from below this folder.
        environment.Set("XDG_CONFIG_HOME", configHome.path());
        base = server.CommitFile(QStringLiteral("a.txt"), "one\ntwo\nthree\n", QStringLiteral("base"));
        server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        first = server.CommitFile(QStringLiteral("a.txt"), "one\n2\nthree\n", QStringLiteral("first"));
        second = server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second"));
        clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
        // The clone's own feature branch starts at `base`, so its checkout holds neither
        // iteration's change.
        server.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature"), base});

        data = server.Root() + QStringLiteral("/fake.json");
        // The three-argument arg() fills all places in one pass: %1 is `first`, %2 is `second`,
        // and %3 is `base`, used four times. Both iterations share one target and merge base, so
        // they differ only in their source commit. The threads leave out side, status or path in
        // turn, to exercise the defaults.
        WriteProbeFile(data, QStringLiteral(R"({"pullRequests": [{"organization": "org", "name": "repo", "number": 7,
            "title": "Count in digits", "description": "Two becomes 2.", "sourceBranch": "feature",
            "iterations": [{"sourceCommit": "%1", "targetCommit": "%3", "mergeBaseCommit": "%3"},
                           {"sourceCommit": "%2", "targetCommit": "%3", "mergeBaseCommit": "%3"}],
            "threads": [
              {"path": "a.txt", "side": "Left", "startLine": 1, "endLine": 2, "status": "WontFix",
               "comments": [{"author": "Bot", "content": "Pushed.", "isSystem": true}, {"author": "Ada", "content": "Why?"}]},
              {"path": "a.txt", "startLine": 0, "comments": [{"author": "Bot", "content": "Only the service.", "isSystem": true}]},
              {"path": "b.txt", "startLine": -1, "endLine": -1, "comments": [{"author": "Ada", "content": "New file."}]},
              {"status": "Closed", "comments": [{"author": "Bo", "content": "Overall fine."}]}]}]})")
                             .arg(first, second, base)
                             .toUtf8());
    }

    // Order matters on the command line: `probeOptions` such as --launch-log go before the command
    // name, while `arguments` starts with the command and ends with -C and the clone. `arguments`
    // is taken by value so that it can be extended here.
    test::ProbeResult Agent(QStringList arguments, const QByteArray& input = {}, const QStringList& probeOptions = {})
    {
        arguments << QStringLiteral("-C") << clone;
        return test::RunProbe(QStringList{QStringLiteral("agent"), QStringLiteral("--fake-provider"), data} + probeOptions + arguments,
                              input);
    }

    // `--file -` makes the command take `document` from its input instead of a file. `extra` holds
    // options of suggest itself, such as --open, as opposed to `probeOptions`, which Agent puts
    // ahead of the command.
    test::ProbeResult Suggest(const QByteArray& document, const QStringList& probeOptions = {}, const QStringList& extra = {})
    {
        return Agent(QStringList{QStringLiteral("suggest"), QStringLiteral("--pr"), QStringLiteral("7"), QStringLiteral("--file"),
                                 QStringLiteral("-")}
                         + extra,
                     document, probeOptions);
    }

    // Members are destroyed in reverse order, so `environment` goes before the folder that its
    // variable names.
    QTemporaryDir configHome;
    test::ScopedEnvironment environment;
    test::TestRepository server;
    QString base;
    QString first;
    QString second;
    QString clone;
    QString data;
};

// Four runs of review-context: the default comparison, a range of iterations, a range past the
// last iteration, and a pull request that the fake data does not have. The two failing runs must
// leave the output empty, so that a reader never gets half a document.
TEST_F(PullRequestAgent, TheContextShowsTheComparisonAndTheThreadsWithPeople)
{
    const test::ProbeResult result = Agent({QStringLiteral("review-context"), QStringLiteral("--pr"), QStringLiteral("7")});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    // Progress goes to the error stream even on success, which keeps the output pure JSON for
    // ParseObject.
    EXPECT_EQ(result.Error, QStringLiteral("Loading pull request #7\u2026\nFetching 2 commits\u2026\n"));
    const QJsonObject document = ParseObject(result.Output);
    EXPECT_EQ(document[QStringLiteral("pullRequest")].toObject(),
              (QJsonObject{{"provider", "fake"}, {"repository", "repo"}, {"number", 7}, {"title", "Count in digits"},
                           {"description", "Two becomes 2."}, {"url", "https://fake.test/org/repo/pull/7"},
                           {"author", "The Author"}, {"sourceBranch", "feature"}, {"targetBranch", "main"}}));
    // Without --iterations the newest iteration is compared with its merge base. The whole object
    // is compared, so a baseIteration key here would fail the test.
    EXPECT_EQ(document[QStringLiteral("comparison")].toObject(),
              (QJsonObject{{"iteration", 2}, {"baseCommit", base}, {"headCommit", second}, {"includesTargetChanges", false}}));
    QStringList paths;
    for (const QJsonValue& file : document[QStringLiteral("files")].toArray())
        paths.append(file[QStringLiteral("path")].toString());
    // Both files appear because the comparison runs from `base` to `second`: a.txt changed in the
    // first commit and b.txt came with the second.
    EXPECT_EQ(paths, (QStringList{"a.txt", "b.txt"}));
    // Four threads go in and three come out, as the one with only a system comment is dropped, and
    // so is the system comment of the first thread. Lines are counted from 0 in the fake data and
    // from 1 here: 1 to 2 becomes 2 to 3, and -1 becomes 0. A missing side reads as right and a
    // missing status as active; the thread without a path gets no place at all.
    const QJsonArray expectedThreads = {
        QJsonObject{{"path", "a.txt"}, {"side", "left"}, {"startLine", 2}, {"endLine", 3}, {"status", "wontfix"},
                    {"comments", QJsonArray{QJsonObject{{"author", "Ada"}, {"content", "Why?"}}}}},
        QJsonObject{{"path", "b.txt"}, {"side", "right"}, {"startLine", 0}, {"endLine", 0}, {"status", "active"},
                    {"comments", QJsonArray{QJsonObject{{"author", "Ada"}, {"content", "New file."}}}}},
        QJsonObject{{"status", "closed"}, {"comments", QJsonArray{QJsonObject{{"author", "Bo"}, {"content", "Overall fine."}}}}},
    };
    EXPECT_EQ(document[QStringLiteral("threads")].toArray(), expectedThreads);

    const test::ProbeResult range =
        Agent({QStringLiteral("review-context"), QStringLiteral("--pr"), QStringLiteral("7"), QStringLiteral("--iterations"),
               QStringLiteral("1..2")});
    ASSERT_EQ(range.ExitCode, 0) << range.Error.toStdString();
    EXPECT_EQ(ParseObject(range.Output)[QStringLiteral("comparison")][QStringLiteral("baseIteration")].toInt(), 1);
    // With 1..2 the left side is the source commit of iteration 1, not the merge base as in the
    // default run.
    EXPECT_EQ(ParseObject(range.Output)[QStringLiteral("comparison")][QStringLiteral("baseCommit")].toString(), first);

    const test::ProbeResult outOfRange =
        Agent({QStringLiteral("review-context"), QStringLiteral("--pr"), QStringLiteral("7"), QStringLiteral("--iterations"),
               QStringLiteral("1..5")});
    EXPECT_EQ(outOfRange.ExitCode, 1);
    EXPECT_EQ(outOfRange.Output, QByteArray());
    // Only the end is compared, since progress lines may come before the sentence.
    EXPECT_TRUE(outOfRange.Error.endsWith(QStringLiteral("The pull request has iterations 1 to 2.\n"))) << outOfRange.Error.toStdString();

    const test::ProbeResult missing = Agent({QStringLiteral("review-context"), QStringLiteral("--pr"), QStringLiteral("8")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Output, QByteArray());
    // The loading line comes first, because the number is found to be unknown only once the
    // provider is asked.
    EXPECT_EQ(missing.Error, QStringLiteral("Loading pull request #8\u2026\nFake could not find pull request #8.\n"));
}

// Each row is spliced into an otherwise valid document with no suggestions, so the refusal can
// come only from the comparison it names.
TEST_F(PullRequestAgent, SuggestionsMustNameAComparisonOfThePullRequest)
{
    // Iterations 1 and 2 both exist, yet 2 against 2 and 1 against 2 are refused: the base has to
    // be the earlier one. Iteration 3 is past the last. The last row shows that a snapshot, which
    // local suggestions carry, does not replace the iteration.
    const struct
    {
        const char* Iterations;
        const char* Sentence;
    } refused[] = {
        {R"("iteration": 2, "baseIteration": 2)", "Iteration 2 against 2 is not a comparison of this pull request, which has iterations 1 to 2."},
        {R"("iteration": 3)", "Iteration 3 is not a comparison of this pull request, which has iterations 1 to 2."},
        {R"("iteration": 1, "baseIteration": 2)", "Iteration 1 against 2 is not a comparison of this pull request, which has iterations 1 to 2."},
        {R"("snapshot": "x")", "iteration is required: copy comparison.iteration from the review context."},
    };
    for (const auto& row : refused) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(row.Iterations);
        const test::ProbeResult result =
            Suggest(QByteArray(R"({"source": {"id": "agent"}, )") + row.Iterations + R"(, "suggestions": []})");
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        EXPECT_TRUE(result.Error.endsWith(QLatin1String(row.Sentence) + QLatin1Char('\n'))) << result.Error.toStdString();
    }
}

// Follows one accepted and one rejected suggestion through the reply, the saved state and the
// launch log.
TEST_F(PullRequestAgent, SuggestionsAreSavedForThePullRequestAndOpenItsWindow)
{
    const QString log = server.Root() + QStringLiteral("/launches.txt");
    const test::ProbeResult result = Suggest(R"({"schema": "velmor.suggestions/1", "source": {"id": "agent", "name": "Agent"},
        "iteration": 2, "baseIteration": 1, "summary": "Looked.", "suggestions": [
          {"path": "b.txt", "startLine": 1, "body": "A new line.", "suggestedCode": "B"},
          {"path": "b.txt", "side": "left", "startLine": 1, "body": "Nothing was there."}]})",
                                             {QStringLiteral("--launch-log"), log}, {QStringLiteral("--open")});
    // One rejected suggestion does not fail the run as long as the other is saved.
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.endsWith(QStringLiteral("Saved 1 suggestions; they show when you open pull request 7.\n")))
        << result.Error.toStdString();
    const QJsonObject reply = ParseObject(result.Output);
    // The rejected index counts from 0 in the order sent, so 1 is the second suggestion.
    EXPECT_EQ(reply, (QJsonObject{{"accepted", 1},
                                  {"rejected", QJsonArray{QJsonObject{{"index", 1}, {"reason", "Line 1 is past the end of 'b.txt', which has 0 lines on the left."}}}},
                                  {"ignored", QJsonArray()},
                                  {"delivered", "saved"},
                                  {"url", "https://fake.test/org/repo/pull/7"}}));

    // Reads the state back from disk through the store, so the test covers what was really written
    // and not just what the reply claims.
    const OrderedMap<ReviewState> all = JsonReviewStateStore(QDir(configHome.path()).filePath(QStringLiteral("Orbesk/Velmor"))).LoadAll();
    ASSERT_EQ(all.Count(), 1);
    const auto& [key, state] = *all.begin();
    // The key joins provider, repository address and pull request number with bars.
    EXPECT_EQ(key, QStringLiteral("fake|https://fake.test/org/repo|7"));
    ASSERT_EQ(state.Suggestions.size(), 1u);
    EXPECT_EQ(state.Suggestions.front().Iteration, 2);
    EXPECT_EQ(state.Suggestions.front().BaseIteration, 1);
    EXPECT_EQ(state.Suggestions.front().Suggestion.SuggestedCode, QStringLiteral("B"));

    QFile launches(log);
    ASSERT_TRUE(launches.open(QIODevice::ReadOnly));
    // One line for one start: the clone as the working folder, then the pull request's address.
    EXPECT_EQ(QString::fromUtf8(launches.readAll()), QStringLiteral("-C %1 pr https://fake.test/org/repo/pull/7\n").arg(clone));

    // Without a result nothing is started.
    const test::ProbeResult failed = Suggest("null", {QStringLiteral("--launch-log"), log}, {QStringLiteral("--open")});
    // `null` is valid JSON but not an object, so the run fails despite --open.
    EXPECT_EQ(failed.ExitCode, 1);
    // The first readAll left the position at the end; going back to the start counts the whole log
    // again. A second start would have added another line.
    launches.seek(0);
    EXPECT_EQ(launches.readAll().count('\n'), 1);
}


// The local counterpart, with neither a provider nor a pull request: the context's snapshot is
// handed back with the suggestions, and the window opens on the staged changes.
TEST(LocalAgentProbeTest, OpenStartsAWindowOnTheStagedChanges)
{
    const QTemporaryDir configHome;
    test::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", configHome.path());
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
    repository.WriteFile(QStringLiteral("a.txt"), "b\n");
    // The edit has to be staged, since both commands look only at staged changes.
    repository.Git({QStringLiteral("add"), QStringLiteral("a.txt")});

    const test::ProbeResult context = test::RunProbe({QStringLiteral("agent"), QStringLiteral("review-context"), QStringLiteral("--local"),
                                                      QStringLiteral("--staged"), QStringLiteral("-C"), repository.Path()});
    ASSERT_EQ(context.ExitCode, 0) << context.Error.toStdString();
    // A missing key gives an empty string here instead of an error, so a context without a
    // snapshot would show up only in the suggest run below.
    const QString snapshot = ParseObject(context.Output)[QStringLiteral("local")][QStringLiteral("snapshot")].toString();

    const QString log = repository.Root() + QStringLiteral("/launches.txt");
    // --launch-log stands before suggest, as in the fixture's Agent, and the snapshot just read
    // fills %1.
    const test::ProbeResult suggested = test::RunProbe(
        {QStringLiteral("agent"), QStringLiteral("--launch-log"), log, QStringLiteral("suggest"), QStringLiteral("--local"),
         QStringLiteral("--staged"), QStringLiteral("--open"), QStringLiteral("-C"), repository.Path()},
        QStringLiteral(R"({"source": {"id": "agent"}, "snapshot": "%1", "suggestions": [{"path": "a.txt", "startLine": 1, "body": "B?"}]})")
            .arg(snapshot)
            .toUtf8());
    ASSERT_EQ(suggested.ExitCode, 0) << suggested.Error.toStdString();
    QFile launches(log);
    ASSERT_TRUE(launches.open(QIODevice::ReadOnly));
    // The recorded start repeats --staged, so the window shows the same changes that the
    // suggestions were made for.
    EXPECT_EQ(QString::fromUtf8(launches.readAll()), QStringLiteral("-C %1 --staged\n").arg(repository.Path()));
}

} // namespace
} // namespace velmor
