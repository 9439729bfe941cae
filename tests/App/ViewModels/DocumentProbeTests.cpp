// `velmor-probe vm --document`: a document driven through the real executable.
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// a.txt and b.txt changed in the working tree; nothing staged.
class DocumentProbe : public testing::Test
{
protected:
    // Both files are committed first and then extended, so HEAD and the working tree each show two
    // changed files while the index shows none.
    DocumentProbe()
    {
        m_repository.WriteFile(QStringLiteral("a.txt"), "a\n");
        m_repository.WriteFile(QStringLiteral("b.txt"), "b\n");
        m_repository.Commit(QStringLiteral("first"));
        m_repository.WriteFile(QStringLiteral("a.txt"), "a\nmore\n");
        m_repository.WriteFile(QStringLiteral("b.txt"), "b\nmore\n");
    }

    // Runs a script, one command per line, against the fixture's clone. The first double dash ends
    // the probe's own options; what follows, from -C on, is read as velmor's command line, and
    // velmorArguments are appended there.
    test::ProbeResult Run(const QByteArray& script, const QStringList& velmorArguments = {})
    {
        QStringList arguments{QStringLiteral("vm"), QStringLiteral("--document"), QStringLiteral("--data"), m_data.path(),
                              QStringLiteral("--"), QStringLiteral("-C"), m_repository.Path()};
        return test::RunProbe(arguments + velmorArguments, script);
    }

    test::TestRepository m_repository;
    // Passed as the data folder, so the executable keeps its data here and each test starts with
    // an empty one.
    QTemporaryDir m_data;
};

// Covers how values are printed: strings in quotes, objects as their type in braces, lists as
// their length in brackets and absent values as null. The moves and inline items are therefore
// present but empty, while the since-review lines are absent.
TEST_F(DocumentProbe, OpensTheLaunchSourceAndShowsTheSelectedFile)
{
    const test::ProbeResult result = Run("get SourceLabel\nget Files.Count\nget DiffPath\nget Diff\nget Comparison\nget Moves\n"
                                         "get InlineItems\nget SinceReviewLines\nget DiffMessage\n");
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("SourceLabel = \"Unstaged changes\"\nFiles.Count = 2\nDiffPath = \"a.txt\"\nDiff = {FileDiff}\n"
                                            "Comparison = {FileComparison}\nMoves = [0]\nInlineItems = [0]\nSinceReviewLines = null\n"
                                            "DiffMessage = null\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

// The output holds lines for get and call but none for source, so a call's result can be told from
// the state read after it.
TEST_F(DocumentProbe, SwitchesSourcesAndPrintsWhatCallsReturn)
{
    // With nothing staged, the staged source gives a message and no diff. Back on the unstaged
    // files, b.txt is the last of two, so a step of 1 returns false and leaves it selected, and a
    // step of -1 returns true and lands on a.txt.
    const test::ProbeResult result = Run("source staged\nget DiffMessage\nget Diff\nsource HEAD\nget SourceLabel\nget Files.Count\n"
                                         "source unstaged\ncall Files.Select \"b.txt\"\nget DiffPath\ncall Files.SelectRelative 1\n"
                                         "call Files.SelectRelative -1\nget DiffPath\n");
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("DiffMessage = \"No changes.\"\nDiff = null\nSourceLabel = \"Commit HEAD\"\nFiles.Count = 2\n"
                                            "Files.Select = true\nDiffPath = \"b.txt\"\nFiles.SelectRelative = false\n"
                                            "Files.SelectRelative = true\nDiffPath = \"a.txt\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(DocumentProbe, TakesTheLaunchOptionsSourceAndPathFilters)
{
    // The second double dash belongs to velmor and separates the revision from the paths. HEAD
    // touches two files, and the filter leaves one.
    const test::ProbeResult result = Run("get SourceLabel\nget Files.Count\nget DiffPath\n", {QStringLiteral("HEAD"), QStringLiteral("--"),
                                                                                            QStringLiteral("a.txt")});
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("SourceLabel = \"Commit HEAD\"\nFiles.Count = 1\nDiffPath = \"a.txt\"\n"));
}

// A revision and --staged exclude each other. The command line is refused before the script runs,
// so the get prints nothing and the exit code is 1.
TEST_F(DocumentProbe, ARefusedCommandLineEndsWithItsSentence)
{
    const test::ProbeResult result = Run("get SourceLabel\n", {QStringLiteral("HEAD"), QStringLiteral("--staged")});
    EXPECT_EQ(QString::fromUtf8(result.Output), QString());
    EXPECT_EQ(result.Error, QStringLiteral("--staged cannot be combined with a revision.\n"));
    EXPECT_EQ(result.ExitCode, 1);
}

TEST_F(DocumentProbe, AFolderThatIsNoCloneShowsGitsSentence)
{
    const QString plain = m_repository.CreateFolder(QStringLiteral("plain"));
    // Calls the probe directly, because Run would pass the clone's path. A passing expect prints
    // nothing, so the output has only the two get lines, and the exit code stays 0 although no
    // repository was opened.
    const test::ProbeResult result = test::RunProbe({QStringLiteral("vm"), QStringLiteral("--document"), QStringLiteral("--data"), m_data.path(),
                                                     QStringLiteral("--"), QStringLiteral("-C"), plain},
                                                    "get HasRepository\nget IsShown\nexpect Files.Count = 0\n");
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("HasRepository = false\nIsShown = false\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

// Walks through the local panel and both pickers in one run. Commands that end in a choice print
// that choice as a line of its own, which is how the test sees what a picker would hand over.
TEST_F(DocumentProbe, ReachesThePanelAndThePickersAndPrintsTheirChoices)
{
    const QString first = m_repository.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    // An empty commit adds a second entry to the history without touching the files, so the panel
    // still counts two unstaged changes.
    m_repository.Git({QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("second")});
    const QString second = m_repository.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    // Commits are listed newest first, so index 1 is the first commit and index 0 the second.
    // Picking 1 and 0 gives the range from first to second.
    const test::ProbeResult result = Run("get Local.BranchName\nget Local.UnstagedTitle\nrun CommitPicker.LoadMoreCommand\n"
                                         "get CommitPicker.Commits.Count\npick-commits 1 0\nrun CommitPicker.ShowSelectionCommand\n"
                                         "get SourceLabel\nset PullRequestPicker.Query \"#12\"\nrun PullRequestPicker.OpenQueryCommand\n");
    EXPECT_EQ(result.Error, QString());
    // The chosen range carries full ids, whereas the source label shortens each to eight
    // characters. The query #12 is opened as a pull request number without loading a list.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("Local.BranchName = \"main\"\nLocal.UnstagedTitle = \"UNSTAGED \u00B7 2\"\nCommitPicker.Commits.Count = 2\n"
                             "SourceChosen %1..%2\nSourceLabel = \"%3..%4\"\nChosen #12\n")
                  .arg(first, second, first.left(8), second.left(8)));
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(DocumentProbe, ListsTheFakeServicesPullRequestsInThePicker)
{
    // The remote is set before the probe starts, so the clone already has its origin when the
    // document opens.
    m_repository.Git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), QStringLiteral("https://fake.test/org/repo.git")});
    const QString service = m_data.filePath(QStringLiteral("service.json"));
    QFile file(service);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Describes the fake service's whole content: one pull request, which is a draft. The count of
    // 1 below shows that the picker lists drafts too.
    file.write(R"({"pullRequests": [{"number": 5, "title": "Half done", "sourceBranch": "topic", "isDraft": true,
                   "author": {"id": "u1", "displayName": "Ada"}}]})");
    // Closing flushes the buffered text to disk before another process reads the file.
    file.close();
    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("vm"), QStringLiteral("--document"), QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), m_data.path(),
         QStringLiteral("--"), QStringLiteral("-C"), m_repository.Path()},
        "run PullRequestPicker.LoadCommand\nget PullRequestPicker.Items.Count\nget PullRequestPicker.Message\n");
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("PullRequestPicker.Items.Count = 1\nPullRequestPicker.Message = null\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

// Passes a delivery through a file, as the probe is a separate process, and checks the reply as
// well as what the panel shows afterwards.
TEST_F(DocumentProbe, DeliversAgentNotesToTheLocalTab)
{
    StoredSuggestion note;
    note.Suggestion = ReviewSuggestion{QStringLiteral("n1"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 1, 1},
                                       SuggestionCategory::Nit, QStringLiteral("Say more."), QString(), std::nullopt};
    note.SourceId = QStringLiteral("agent");
    note.SourceName = QStringLiteral("Review Bot");
    const SuggestionDelivery delivery{QString(), QStringLiteral("agent"), QStringLiteral("Review Bot"), {note}};
    const QString file = m_data.filePath(QStringLiteral("delivery.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The application's own serialiser writes the file, so the test does not keep a second,
    // handwritten copy of the format.
    out.write(AgentJsonContext::Shared().SerializeToUtf8(delivery));
    out.close();

    // The file's path becomes part of the script line, which is UTF-8 bytes, hence the conversion.
    const test::ProbeResult result = Run("deliver " + file.toUtf8() + "\nget Local.Notice\nget Local.Notes.Heading\n");
    EXPECT_EQ(result.Error, QString());
    // The reply is compact JSON with an empty ignored list, so the note was taken. Notice and
    // heading both use the singular for a count of one.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("reply {\"accepted\":true,\"ignored\":[]}\n"
                                                               "Local.Notice = \"Review Bot left 1 private note.\"\n"
                                                               "Local.Notes.Heading = \"1 private note\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
} // namespace velmor
