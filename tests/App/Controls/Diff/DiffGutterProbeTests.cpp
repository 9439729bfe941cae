// The gutter, minimap and ruler through the probe executable: what `render diff` draws and
// what a `ui --diff` script reads and does.
#include "DiffViewTestSupport.h"

#include "App/Themes/ResourceKeys.h"
#include "common/Fixtures.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Checks the gutter, minimap and ruler from outside, by running the probe as a separate process
// and reading its printed text, JSON and pictures. One test builds a repository with an
// uncommitted edit, takes the printed positions of the parts and looks up single pixels there in
// the saved image. The other sends a script of gutter gestures on standard input and reads the
// answers line by line. The helpers turn missing output into empty values, so a changed print
// format shows up as failed expectations and not as a parse error.
QByteArray GutterText(const QStringList& lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// The numbers of a printed line such as "part DiffMinimap x=1 y=2 w=3 h=4", by name.
QHash<QString, int> Fields(const QString& output, const QString& start)
{
    // Names may hold hyphens, as "line-height" does, but values are read as plain digits: a
    // negative number is not found and "46.5" gives 46. If several lines share the start, a later
    // value replaces an earlier one of the same name. A name that was not printed reads as 0 from
    // the returned hash.
    QHash<QString, int> fields;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(start))
            continue;
        static const QRegularExpression field(QStringLiteral(R"((\w[\w-]*)=(\d+))"));
        for (auto match = field.globalMatch(line); match.hasNext();) {
            const auto m = match.next();
            fields.insert(m.captured(1), m.captured(2).toInt());
        }
    }
    return fields;
}

// The JSON after "WORD " on the first line that starts with it.
QJsonObject JsonLine(const QString& output, const QString& word)
{
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // The word may be more than one, as in "gutter Left"; parsing starts at the first brace,
        // so whatever stands between is passed over. Text that is not valid JSON gives an empty
        // object, the same as no line at all.
        if (line.startsWith(word + QLatin1Char(' ')))
            return QJsonDocument::fromJson(line.mid(line.indexOf(QLatin1Char('{'))).toUtf8()).object();
    }
    return {};
}

TEST(DiffGutterProbeTest, RenderDiffPaintsTheAddedRowInTheGutterMinimapAndRuler)
{
    test::TestRepository repository;
    QStringList old = test::Lines(40, QStringLiteral("text of line "));
    QStringList changed = old;
    changed[10] = QStringLiteral("text of line ten, edited");
    // The old text is committed and the changed one only written, so the difference lies between
    // the working tree and the commit.
    repository.CommitFile(QStringLiteral("file.txt"), GutterText(old), QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("file.txt"), GutterText(changed));
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("diff.png"));
    const test::ProbeResult result = test::RunProbe({"render", "diff", "-C", repository.Path(), "file.txt", "--layout", "unified", "--out", image});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QString output = QString::fromUtf8(result.Output);
    const QImage grabbed(image);
    const auto registry = test::DiffRegistry();
    const QColor gutter = registry->Brush(ResourceKeys::DiffAddedGutter).color();
    const QColor added = registry->Brush(ResourceKeys::DiffAddedForeground).color();
    // The gutter colour must be opaque, since the pixel below is compared with it directly and not
    // with a mix of it and the ground.
    ASSERT_EQ(gutter.alpha(), 255);

    // Unified: row 10 is the removal, row 11 the addition; the gutter starts at x 0.
    const QHash<QString, int> pane = Fields(output, QStringLiteral("pane Right "));
    const int addedRow = 11;
    // The middle of the row, counted from the top of the pane: with a line height of 20, row 11 is
    // probed 11 * 20 + 10 = 230 pixels down. Two rows higher is row 9, which is unchanged and must
    // not have the colour.
    const int rowY = pane[QStringLiteral("y")] + addedRow * pane[QStringLiteral("line-height")] + pane[QStringLiteral("line-height")] / 2;
    EXPECT_TRUE(test::Near(grabbed.pixelColor(2, rowY), gutter)) << grabbed.pixelColor(2, rowY).name().toStdString();
    EXPECT_FALSE(test::Near(grabbed.pixelColor(2, rowY - 2 * pane[QStringLiteral("line-height")]), gutter));

    static const QRegularExpression rowCount(QStringLiteral(R"(^rows (\d+)$)"), QRegularExpression::MultilineOption);
    const int count = rowCount.match(output).captured(1).toInt();
    // 39 unchanged lines, one removal and one addition make 41 rows, with no header or fold among
    // them. The row numbers above and the divisions below rest on this.
    ASSERT_EQ(count, 41);
    const QHash<QString, int> minimap = Fields(output, QStringLiteral("part DiffMinimap "));
    // A row takes 3 pixels of the minimap, or less when the rows would not fit in its height less
    // 12. For 41 rows the limit holds from a height of 135 on, and row 11 then starts at 11 * 3 +
    // 6 = 39 pixels below the top.
    const double pitch = std::min(3.0, (minimap[QStringLiteral("h")] - 12) / static_cast<double>(count));
    const int barY = minimap[QStringLiteral("y")] + static_cast<int>(std::floor(addedRow * pitch + 6));
    // The rows in view lie under the translucent viewport frame.
    const QColor framed = test::Composited(registry->Brush(ResourceKeys::MinimapViewport).color(), added);
    EXPECT_TRUE(test::Near(grabbed.pixelColor(minimap[QStringLiteral("x")] + 10, barY), framed))
        << grabbed.pixelColor(minimap[QStringLiteral("x")] + 10, barY).name().toStdString();

    const QHash<QString, int> ruler = Fields(output, QStringLiteral("part OverviewRuler "));
    const double rowHeight = ruler[QStringLiteral("h")] / static_cast<double>(count);
    // Unlike the minimap, the ruler spreads the rows over its whole height: at 410 pixels a row
    // takes 10, and the middle of row 11 is at 115.
    const int tickY = ruler[QStringLiteral("y")] + static_cast<int>(addedRow * rowHeight + rowHeight / 2);
    EXPECT_TRUE(test::Near(grabbed.pixelColor(ruler[QStringLiteral("x")] + 6, tickY), added)) << grabbed.pixelColor(ruler[QStringLiteral("x")] + 6, tickY).name().toStdString();
}

TEST(DiffGutterProbeTest, AUiScriptReadsTheGutterPicksLinesStartsCommentsAndJumpsAlongMoves)
{
    QTemporaryDir folder;
    const test::MovedWithinFile texts;
    const QStringList& left = texts.Left;
    QStringList right = texts.Right;
    // An edit outside the moved block gives the script an ordinary added line to pick.
    right[16] = QStringLiteral("an edited line");
    const QString leftFile = test::WriteTemporaryFile(folder, QStringLiteral("left.txt"), GutterText(left));
    const QString rightFile = test::WriteTemporaryFile(folder, QStringLiteral("right.txt"), GutterText(right));
    // The order matters: the gutter is read before anything is picked, and "picked" is asked
    // before the pick, after it, and after the number drag and the press on the sign. The last
    // answer thus shows that neither of those two gestures changed the picks.
    const QByteArray script = "gutter Left\n"
                              "picked\n"
                              "pointer press Right pick row:20\n"
                              "pointer release Right pick row:20\n"
                              "picked\n"
                              "pointer press Right number row:1\n"
                              "pointer move Right number row:3\n"
                              "pointer release Right number row:3\n"
                              "pending\n"
                              "pointer press Left sign row:4\n"
                              "pointer release Left sign row:4\n"
                              "picked\n"
                              "ruler\n"
                              "minimap\n";
    const test::ProbeResult result =
        test::RunProbe({"ui", "--diff", leftFile, rightFile, "--moves", "--staging", "unstaged", "--can-comment", "--since-review", "16"}, script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QString output = QString::fromUtf8(result.Output);
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    const QJsonObject gutter = JsonLine(output, QStringLiteral("gutter Left"));
    // The pick column is there because the probe was started with a staging mode, and side by side
    // each pane has a single number column. A missing field would read as 0 and fail here.
    EXPECT_EQ(gutter[QStringLiteral("pick")].toInt(), 20);
    EXPECT_EQ(gutter[QStringLiteral("columns")].toInt(), 1);
    EXPECT_EQ(gutter[QStringLiteral("numberWidth")].toDouble(), 46);
    const QJsonArray rows = gutter[QStringLiteral("rows")].toArray();
    ASSERT_GT(rows.size(), 5);
    // Row 0 is the header (staging folds); rows 4–6 show the moved left lines 3–5.
    EXPECT_EQ(rows[0].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("Hunk"));
    // Stays empty if no row is of the moved kind, and the checks on its number, sign and box then
    // fail on empty strings.
    QJsonObject moved;
    for (const QJsonValue& row : rows) {
        if (row.toObject()[QStringLiteral("kind")].toString() == QStringLiteral("Moved")) {
            moved = row.toObject();
            break;
        }
    }
    EXPECT_EQ(moved[QStringLiteral("numbers")].toArray().at(0).toString(), QStringLiteral("4"));
    EXPECT_EQ(moved[QStringLiteral("sign")].toString(), QStringLiteral("↷"));
    EXPECT_EQ(moved[QStringLiteral("box")].toString(), QStringLiteral("empty"));

    EXPECT_TRUE(lines.contains(QStringLiteral("picked none")));
    // Row 20 adds right line 16; rows 1–3 show lines 0–2.
    EXPECT_EQ(lines.count(QStringLiteral("picked Right:16")), 2) << output.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("pending Right 0 2"))) << output.toStdString();
    // The press on the sign of moved left line 3 asked for its other end, and picked nothing.
    EXPECT_TRUE(lines.contains(QStringLiteral("MoveTargetRequested 0 right 11"))) << output.toStdString();

    const QJsonObject ruler = JsonLine(output, QStringLiteral("ruler"));
    EXPECT_FALSE(ruler[QStringLiteral("ticks")].toArray().isEmpty());
    const QJsonObject minimap = JsonLine(output, QStringLiteral("minimap"));
    // The few rows here fit at the full 3 pixels each, so the pitch is not scaled down.
    EXPECT_EQ(minimap[QStringLiteral("pitch")].toDouble(), 3);
    EXPECT_GE(minimap[QStringLiteral("imageBuilds")].toInt(), 1);
    EXPECT_EQ(minimap[QStringLiteral("rows")].toInt(), ruler[QStringLiteral("rows")].toInt());
}

} // namespace
} // namespace velmor
