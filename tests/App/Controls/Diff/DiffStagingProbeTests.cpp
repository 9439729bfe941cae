// The probe's staging words of `ui --diff`, diff-header and image-diff through the real
// executable, over real repositories.
#include "DiffViewTestSupport.h"

#include "common/ProbeRun.h"
#include "common/RunningProbe.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Ends the last line with a newline too, so no edit in these tests touches a file without a final
// newline.
QByteArray StagingText(const QStringList& lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// A JSON string of a text, as `index` prints it.
QString Quoted(const QStringList& lines)
{
    // Newlines are the one thing escaped, which is enough for the plain words these tests write.
    // Text with quotes or backslashes would need more.
    QString text = QString::fromUtf8(StagingText(lines));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

class DiffStagingProbeTest : public ::testing::Test
{
protected:
    DiffStagingProbeTest()
    {
        edited[5] = QStringLiteral("five, edited");
        edited[30] = QStringLiteral("thirty, edited");
        repository.CommitFile(Path, StagingText(original), QStringLiteral("first"));
        repository.WriteFile(Path, StagingText(edited));
    }

    QStringList Arguments() const
    {
        // With --apply the requests are carried out on the repository and not merely printed.
        return {QStringLiteral("ui"), QStringLiteral("--diff"), QStringLiteral("-C"), repository.Path(), Path,
                QStringLiteral("--staging"), QStringLiteral("auto"), QStringLiteral("--apply")};
    }

    const QString Path = QStringLiteral("src/file.txt");
    const QStringList original = test::Lines(40);
    QStringList edited = test::Lines(40);
    test::TestRepository repository;
};

TEST_F(DiffStagingProbeTest, StagesAHunkDiscardsTheCurrentOneAndUndoesTheDiscard)
{
    const test::ProbeResult result = test::RunProbe(Arguments(), "hunks\nclick-hunk 0 Stage\nindex\nrequest Unstage\nrequest Discard\nundo\nindex\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(R"(hunk {"row":)"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(R"("buttons":["Discard hunk","Stage hunk"],"left":[5],"right":[5])"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(R"("left":[30],"right":[30])"))) << lines[1].toStdString();
    QStringList firstStaged = original;
    firstStaged[5] = edited[5];
    const QStringList expected{
        QStringLiteral("StagingRequested Stage left=5 right=5"),
        QStringLiteral("applied Stage"),
        QStringLiteral("index ") + Quoted(firstStaged),
        // Unstaging does not fit the unstaged changes.
        QStringLiteral("RequestStaging false"),
        // Nothing picked: the current hunk, the only one left.
        QStringLiteral("StagingRequested Discard left=30 right=30"),
        QStringLiteral("RequestStaging true"),
        QStringLiteral("Discarded 2 lines in file.txt."),
        QStringLiteral("Undone"),
        QStringLiteral("index ") + Quoted(firstStaged),
    };
    // The first two lines describe the hunks and were checked above, so the comparison starts
    // after them.
    EXPECT_EQ(lines.mid(2).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    QFile file(repository.FilePath(Path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), StagingText(edited));
}

TEST_F(DiffStagingProbeTest, ADiscardOfAFileChangedBetweenLinesFailsAndKeepsItsBytes)
{
    // This probe keeps running between commands, which lets the test change the file after the
    // diff was loaded.
    test::RunningProbe probe(Arguments());
    ASSERT_TRUE(probe.Started());
    probe.Write("index\n");
    // Waiting for the answer makes sure that the probe has handled a command, and so is up with
    // its diff, before the file is rewritten.
    ASSERT_TRUE(probe.WaitForLine(("index " + Quoted(original)).toUtf8()));
    QStringList later = edited;
    later[6] = QStringLiteral("typed meanwhile");
    repository.WriteFile(Path, StagingText(later));
    probe.Write("click-hunk 0 Discard\nindex\n");
    // The same index line was printed once before, so the wait is for its second appearance. The
    // index is still the original because nothing was staged.
    ASSERT_TRUE(probe.WaitForLine(("index " + Quoted(original)).toUtf8(), 2));
    const QString output = QString::fromUtf8(probe.Output());
    EXPECT_TRUE(output.contains(QStringLiteral("StagingRequested Discard left=5 right=5\nfailed: "))) << output.toStdString();
    QFile file(repository.FilePath(Path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The newer text on disk must survive whole, including the line typed after the diff was
    // shown.
    EXPECT_EQ(file.readAll(), StagingText(later));
}

TEST(DiffHeaderProbeTest, ShowsALoneHeaderAndDumpsIt)
{
    const test::ProbeResult result = test::RunProbe({"diff-header", "--path", "src/a/b.txt", "--added", "3", "--removed", "1", "--moved", "1",
                                                     "--threads", "2", "--outdated", "1", "--can-mark-viewed", "--viewed"});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QString output = QString::fromUtf8(result.Output);
    // Each part is matched on its own, so the order of the dumped widgets does not matter. The
    // removed count carries a real minus sign, not a hyphen, which is why the parts are read as
    // UTF-8.
    for (const char* part : {R"("name":"Folder","class":"ElidedLabel",)", R"("text":"src/a/")", R"("text":"b.txt")", R"("text":"+3")",
                             R"("text":"−1")", R"("name":"MovedChip","class":"Pill","id":6,"visible":true)", R"("text":"1 moved line")",
                             R"("text":"2 threads · 1 outdated")", R"("name":"Viewed","class":"QCheckBox","id":12,"visible":true,"enabled":true,"checked":true)",
                             R"("name":"CommentOnFile","class":"QPushButton","id":11,"visible":false)"})
        EXPECT_TRUE(output.contains(QString::fromUtf8(part))) << part;
    // The path is required: without it the probe exits with 1 and explains itself on the error
    // stream.
    const test::ProbeResult refused = test::RunProbe({"diff-header", "--added", "3"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Error.trimmed(), QStringLiteral("Give the file's path with --path P."));
}

} // namespace
} // namespace velmor
