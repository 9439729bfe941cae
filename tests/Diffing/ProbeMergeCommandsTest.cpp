/*
 * Runs the probe's merge, select and moves commands as a separate process and checks their exit
 * code and output. Each test writes its input files through the fixture, passes their paths on the
 * command line and reads back what was printed. Output that carries file content is compared as
 * bytes, because encodings and line endings are part of the result.
 */
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// GoogleTest builds a new fixture for each test, so every test has its own folder and may reuse
// names such as "base".
class ProbeMergeCommands : public testing::Test
{
protected:
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // `file` closes as it leaves scope, so the bytes are written out before the probe opens
        // the path.
        return path;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(ProbeMergeCommands, MergePrintsTheChunksAndTheResolvedText)
{
    // Ours and theirs change the same line "b" in different ways, so chunk 1 is a conflict between
    // the unchanged "a" and "c". The resolution names that chunk by its index and puts Y before X.
    const test::ProbeResult result = test::RunProbe({QStringLiteral("merge"), Write("base", "a\nb\nc\n"), Write("ours", "a\nX\nc\n"),
                                                     Write("theirs", "a\nY\nc\n"), QStringLiteral("--resolve"), QStringLiteral("1=BothTheirsFirst"),
                                                     QStringLiteral("--text")});
    EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QList<QByteArray> lines = result.Output.split('\n');
    // Stops the test here if the output is too short, as lines[1] is read next.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("1 MergeChunk { Kind = Conflict, Base = LineRange { Start = 1, Count = 1")) << lines[1].toStdString();
    // The leading newline makes sure that "a" starts a line of its own after the chunk list.
    EXPECT_TRUE(result.Output.endsWith("\na\nY\nX\nc\n"));
}

TEST_F(ProbeMergeCommands, AMalformedResolutionIsRefusedWithASentence)
{
    const QString base = Write("base", "a\n");
    // One file serves as all three versions, so nothing conflicts and the error can only come from
    // "one", which is not a chunk number.
    const test::ProbeResult result = test::RunProbe({QStringLiteral("merge"), base, base, base, QStringLiteral("--resolve"), QStringLiteral("one=Ours")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Error.startsWith(QStringLiteral("The resolution \"one=Ours\" is not of the form"))) << result.Error.toStdString();
}

TEST_F(ProbeMergeCommands, SelectWritesTheBytesInTheEncodingOfTheReplacedText)
{
    // Staging replaces the left text (UTF-8 with a byte-order mark, CR LF); discarding
    // replaces the right one (plain UTF-8, LF).
    const QString left = Write("left", "\xEF\xBB\xBF" "a\r\nb\r\n");
    const QString right = Write("right", "a\nc\n");
    const test::ProbeResult applied = test::RunProbe({QStringLiteral("select"), left, right, QStringLiteral("--right"), QStringLiteral("1"), QStringLiteral("apply")});
    EXPECT_EQ(applied.ExitCode, 0) << applied.Error.toStdString();
    EXPECT_EQ(applied.Output, QByteArray("\xEF\xBB\xBF" "a\r\nb\r\nc\n"));
    const test::ProbeResult reverted = test::RunProbe({QStringLiteral("select"), left, right, QStringLiteral("--left"), QStringLiteral("0,1"), QStringLiteral("revert")});
    EXPECT_EQ(reverted.ExitCode, 0) << reverted.Error.toStdString();
    // Both left lines come back with their CR LF ahead of the right lines, which stay. There is no
    // byte-order mark, since the right text had none.
    EXPECT_EQ(reverted.Output, QByteArray("a\r\nb\r\na\nc\n"));
}

TEST_F(ProbeMergeCommands, MovesListsTheBlocksAcrossFiles)
{
    const QByteArray block = "first(alpha);\nsecond(beta);\nthird(gamma);\n";
    const QByteArray stay = "int main()\n{\n    run();\n}\n";
    // Paths are read in pairs, left then right: l1 and r1 are file 0, l2 and r2 are file 1. The
    // block follows the four lines of `stay` in l1, so it starts at 4 and ends at 7.
    const test::ProbeResult result = test::RunProbe({QStringLiteral("moves"), Write("l1", stay + block), Write("r1", stay), Write("l2", stay),
                                                     Write("r2", block + stay)});
    EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(result.Output, QByteArray("MovedBlock { FromFile = 0, From = LineRange { Start = 4, Count = 3, End = 7, IsEmpty = False }, "
                                        "ToFile = 1, To = LineRange { Start = 0, Count = 3, End = 3, IsEmpty = False } }\n"));
}

} // namespace
} // namespace velmor
