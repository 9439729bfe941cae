// The probe's diff-rows command, run as the real executable.
#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The test framework builds a new fixture for each test, so every test gets its own temporary
// folder, and the files go away with m_folder.
class DiffRowsProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Eight lines with the fifth changed; a block that moves from the top to the end.
        m_left = Write("left.txt", test::Numbered(8));
        m_right = Write("right.txt", test::Replaced(test::Numbered(8), {{4, "4x"}}));
        m_movedLeft = Write("moved-left.txt", {"alpha beta gamma", "delta epsilon zeta", "eta theta iota", "0", "1", "2"});
        m_movedRight = Write("moved-right.txt", {"0", "1", "2", "alpha beta gamma", "delta epsilon zeta", "eta theta iota"});
    }

    // Ends the last line with a line break as well, which matches how LinesDocument builds its
    // text, so the probe and the in-process model diff the same content. An empty list would still
    // give one line break here.
    QString Write(const char* name, const QStringList& lines)
    {
        return test::WriteTemporaryFile(m_folder, QString::fromUtf8(name), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }

    static test::ProbeResult Run(QStringList arguments) { return test::RunProbe(QStringList{QStringLiteral("diff-rows")} + arguments); }

    QTemporaryDir m_folder;
    QString m_left;
    QString m_right;
    QString m_movedLeft;
    QString m_movedRight;
};

TEST_F(DiffRowsProbeTest, PrintsEachRowAndTheHunkStarts)
{
    const test::ProbeResult result = Run({"--context", "1", "--card", "t:1:right:4:1", "--card", "gone:left:0:2", m_left, m_right});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();

    // The same rows as the model builds in process, with the card's id holding a colon.
    const DiffDisplayModelPtr model = DiffDisplayModel::Create(
        test::DiffOf(test::Numbered(8), test::Replaced(test::Numbered(8), {{4, "4x"}})), DiffLayout::SideBySide, 1, std::nullopt,
        std::nullopt, 0, std::vector<ThreadRowRequest>{{"t:1", DiffSide::Right, 4, 1}, {"gone", DiffSide::Left, 0, 2}}, true);
    EXPECT_EQ(test::DescribeRows(*model),
              (QStringList{"fold 0 0 x3 t1", "H @@ −4,3 +4,3 @@", "=3 =3", "-4 +4", "card t:1", "=5 =5", "fold 6 6 x2"}));
    QByteArray expected;
    for (const DisplayRow& row : model->Rows())
        expected += row.ToString().toUtf8() + '\n';
    expected += "HunkStarts [3]\n";
    EXPECT_EQ(result.Output, expected);
    // The expected text above comes from ToString() itself and would follow any change to it; this
    // literal fixes the printed format. An absent id or header prints as nothing, which leaves two
    // spaces before the last brace.
    EXPECT_TRUE(result.Output.startsWith("DisplayRow { Left = DisplayCell { Kind = Collapsed, Line = 0 }, Right = DisplayCell { Kind = "
                                         "Collapsed, Line = 0 }, CollapsedCount = 3, ThreadId = , CollapsedThreads = 1, Header =  }\n"));
}

TEST_F(DiffRowsProbeTest, PrintsAPanesTextOrTheCellsItResolves)
{
    struct Case
    {
        QStringList arguments;
        QByteArray output;
    };
    const Case cases[] = {
        {{"--context", "1", "--text", "left", m_left, m_right},
         "↕ Expand 3 unchanged lines\n@@ −4,3 +4,3 @@\n3\n4\n5\n↕ Expand 2 unchanged lines\n"},
        {{"--context", "1", "--text", "right", m_left, m_right}, "↕ Expand 3 unchanged lines\n\n3\n4x\n5\n↕ Expand 2 unchanged lines\n"},
        {{"--context", "1", "--no-headers", "--expand", "6", "--layout", "unified", "--text", "right", m_left, m_right},
         "↕ Expand 3 unchanged lines\n3\n4\n4x\n5\n6\n7\n"},
        {{"--layout", "unified", "--resolve", "right", m_left, m_right},
         "0 Right Unchanged 0\n1 Right Unchanged 1\n2 Right Unchanged 2\n3 Right Unchanged 3\n4 Left Removed 4\n5 Right Added 4\n"
         "6 Right Unchanged 5\n7 Right Unchanged 6\n8 Right Unchanged 7\n"},
        {{"--moves", "--resolve", "left", m_movedLeft, m_movedRight},
         "0 Left Moved 0\n1 Left Moved 1\n2 Left Moved 2\n3 Left Unchanged 3\n4 Left Unchanged 4\n5 Left Unchanged 5\n"
         "6 Left Filler -1\n7 Left Filler -1\n8 Left Filler -1\n"},
        {{"--moves", "--resolve", "right", m_movedLeft, m_movedRight},
         "0 Right Filler -1\n1 Right Filler -1\n2 Right Filler -1\n3 Right Unchanged 0\n4 Right Unchanged 1\n5 Right Unchanged 2\n"
         "6 Right Moved 3\n7 Right Moved 4\n8 Right Moved 5\n"},
        // A block of another file pair marks nothing here; one given for this file does.
        {{"--move", "1:0:3:0:3", "--resolve", "right", m_movedLeft, m_movedRight},
         "0 Right Filler -1\n1 Right Filler -1\n2 Right Filler -1\n3 Right Unchanged 0\n4 Right Unchanged 1\n5 Right Unchanged 2\n"
         "6 Right Moved 3\n7 Right Moved 4\n8 Right Moved 5\n"},
        {{"--move", "0:0:3:0:3", "--file-index", "2", "--resolve", "left", m_movedLeft, m_movedRight},
         "0 Left Removed 0\n1 Left Removed 1\n2 Left Removed 2\n3 Left Unchanged 3\n4 Left Unchanged 4\n5 Left Unchanged 5\n"
         "6 Left Filler -1\n7 Left Filler -1\n8 Left Filler -1\n"},
    };
    for (const Case& c : cases) {
        const test::ProbeResult result = Run(c.arguments);
        // A failed expectation does not end the loop, so the remaining cases still run; the
        // arguments in the message tell which one failed.
        EXPECT_EQ(result.ExitCode, 0) << c.arguments.join(' ').toStdString() << ": " << result.Error.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.Output), QString::fromUtf8(c.output)) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(DiffRowsProbeTest, AMalformedValueFailsWithOneSentence)
{
    struct Case
    {
        QStringList arguments;
        QString error;
    };
    // Values fail at different stages: "three" is no number at all, while "-1" parses and is then
    // refused for its range. "a:1:1" has three parts where four are needed. In the last case each
    // option is valid alone and only the pair is refused.
    const Case cases[] = {
        {{"--layout", "diagonal"}, "The layout \"diagonal\" is not known; use side-by-side or unified."},
        {{"--context", "three"}, "The context \"three\" is not a whole number."},
        {{"--context", "-1"}, "The number of context lines cannot be negative (-1)."},
        {{"--expand", "4.5"}, "The expanded line \"4.5\" is not a whole number."},
        {{"--card", "a:up:1:1"}, "The card side \"up\" is not known; use left or right."},
        {{"--card", "a:1:1"}, "The card \"a:1:1\" is not of the form ID:SIDE:LINE:ROWS."},
        {{"--card", "a:left:1:-2"}, "The card \"a\" cannot take a negative number of rows (-2)."},
        {{"--move", "0:1:2"}, "The move \"0:1:2\" is not of the form FROMFILE:FROM:COUNT:TOFILE:TO."},
        {{"--move", "0:-1:2:0:1"}, "The move \"0:-1:2:0:1\" holds a negative value."},
        {{"--file-index", "first"}, "The file index \"first\" is not a whole number."},
        {{"--text", "middle"}, "The pane \"middle\" is not known; use left or right."},
        {{"--text", "left", "--resolve", "left"}, "The options --text and --resolve cannot be used together."},
    };
    for (const Case& c : cases) {
        // Two valid files follow the options, so the option under test is the only possible cause
        // of the failure.
        const test::ProbeResult result = Run(c.arguments + QStringList{m_left, m_right});
        EXPECT_EQ(result.ExitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.Error, c.error + QLatin1Char('\n')) << c.arguments.join(' ').toStdString();
        // Nothing may reach standard output before the arguments have been checked, so a failed
        // run leaves no partial rows.
        EXPECT_TRUE(result.Output.isEmpty()) << c.arguments.join(' ').toStdString();
    }
}

} // namespace
} // namespace velmor
