// The probe's diff pictures and scripts in every look and variant, as the real executable.
#include "DiffViewTestSupport.h"

#include "common/Fixtures.h"
#include "common/ProbeRun.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Runs the probe executable on two temporary files and compares what its separate ways in give.
// The picture of the render command must match the shot a script takes of the live view, pixel by
// pixel along chosen lines, for each look and theme. Other tests read the printed pane lines
// before and after a change of font size, and the usage text.
QByteArray LookText(const QStringList& lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

class DiffLookProbeTest : public ::testing::Test
{
protected:
    DiffLookProbeTest()
    {
        QStringList changed = test::Lines(200);
        changed[12] = QStringLiteral("line twelve, edited");
        left = test::WriteTemporaryFile(folder, QStringLiteral("left.txt"), LookText(test::Lines(200)));
        right = test::WriteTemporaryFile(folder, QStringLiteral("right.txt"), LookText(changed));
    }

    QTemporaryDir folder;
    QString left;
    QString right;
};

// The pixels of a row and a column of an image, to compare two pictures where they must
// agree (not where a caret may blink).
QList<QRgb> Line(const QImage& image, int y, std::optional<int> x = std::nullopt)
{
    QList<QRgb> pixels;
    // When a column is given, the row argument is not used and the pixels run from top to bottom;
    // otherwise they run from left to right. The values are compared exactly, with no tolerance.
    if (x) {
        for (int row = 0; row < image.height(); ++row)
            pixels.append(image.pixel(*x, row));
    } else {
        for (int column = 0; column < image.width(); ++column)
            pixels.append(image.pixel(column, y));
    }
    return pixels;
}

TEST_F(DiffLookProbeTest, RenderDiffAndTheUiScriptAgreeInEveryLookAndVariant)
{
    for (const char* look : {"windows", "mac", "kde"}) {
        for (const char* theme : {"light", "dark"}) {
            SCOPED_TRACE(std::string(look) + " " + theme);
            // Both pictures are overwritten in each of the six rounds. The exit codes are asserted
            // before loading, so a failed run ends the test and does not compare pictures of the
            // round before.
            const QString rendered = folder.filePath(QStringLiteral("render.png"));
            const QString shot = folder.filePath(QStringLiteral("shot.png"));
            const test::ProbeResult render =
                test::RunProbe({"render", "diff", left, right, "--look", look, "--theme", theme, "--size", "900x600", "--out", rendered});
            ASSERT_EQ(render.ExitCode, 0) << render.Error.toStdString();
            const test::ProbeResult script = test::RunProbe({"ui", "--diff", left, right, "--look", look, "--theme", theme, "--size", "900x600"},
                                                            QStringLiteral("shot %1 DiffView\n").arg(shot).toUtf8());
            ASSERT_EQ(script.ExitCode, 0) << script.Error.toStdString();
            const QImage a(rendered);
            const QImage b(shot);
            // Must hold before the lines are compared, since the columns are worked out from the
            // first picture's width and used on both.
            ASSERT_EQ(a.size(), b.size());

            // The header lies over the variant's own ground.
            EXPECT_EQ(a.pixelColor(a.width() / 2, 4).lightness() < 128, theme == std::string("dark"));
            // Header, ruler, minimap and the shared scroll bar look the same in both.
            EXPECT_EQ(Line(a, 4), Line(b, 4));
            // In a picture 900 pixels wide these are the columns 894, 860 and 808.
            for (int x : {a.width() - 6, a.width() - 40, a.width() - 12 - 76 - 4})
                EXPECT_EQ(Line(a, 0, x), Line(b, 0, x)) << "column " << x;
        }
    }
}

struct PaneLine
{
    double TextX = 0;
    int LineHeight = 0;
};

std::vector<PaneLine> PaneLines(const QString& output)
{
    // The pattern is tied to line starts and needs a space after the line height, so another field
    // has to follow. Lines that do not fit are left out, which the caller notices by the count.
    static const QRegularExpression pattern(QStringLiteral(R"(^pane Left .* text-x=([\d.]+) line-height=(\d+) )"), QRegularExpression::MultilineOption);
    std::vector<PaneLine> lines;
    for (auto match = pattern.globalMatch(output); match.hasNext();) {
        const auto m = match.next();
        lines.push_back({m.captured(1).toDouble(), m.captured(2).toInt()});
    }
    return lines;
}

TEST_F(DiffLookProbeTest, TheScriptsCodeFontSizeReachesTheControl)
{
    // The panes are printed on both sides of the font change, so the first entry is the old state
    // and the second the new one.
    const test::ProbeResult result = test::RunProbe({"ui", "--diff", left, right}, "panes\ncode-font-size 30\npanes\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const std::vector<PaneLine> lines = PaneLines(QString::fromUtf8(result.Output));
    ASSERT_EQ(lines.size(), 2u) << result.Output.toStdString();
    // Whole numbers, multiplied before dividing: from a line height of 21 the new one must be
    // above 31.
    EXPECT_GT(lines[1].LineHeight, lines[0].LineHeight * 3 / 2);
    // The gutter widened with the digits.
    EXPECT_GT(lines[1].TextX, lines[0].TextX);
}

TEST(DiffProbeHelpTest, TheUsageListsEveryRootOfTheScripts)
{
    const test::ProbeResult result = test::RunProbe({"--help"});
    ASSERT_EQ(result.ExitCode, 0);
    for (const char* root : {"--diff", "--demo", "--gallery"})
        EXPECT_TRUE(result.Error.contains(QStringLiteral("|%1").arg(QLatin1String(root))) || result.Error.contains(QStringLiteral("(%1").arg(QLatin1String(root))))
            << root << "\n" << result.Error.toStdString();
}

} // namespace
} // namespace velmor
