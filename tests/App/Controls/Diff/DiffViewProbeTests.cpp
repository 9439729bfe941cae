// The probe's diff-control commands, run as the real executable.
#include "DiffViewTestSupport.h"

#include "App/Services/SyntaxTokenizer.h"
#include "App/Themes/ResourceKeys.h"
#include "common/Fixtures.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Puts a newline between lines and one more after the last, so {"a", "b"} becomes "a\nb\n". An
// empty list still gives a single newline, not an empty file.
QByteArray TextOf(const QStringList& lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Forty lines; the new text edits line 10 and drops lines 25–27.
QStringList Old()
{
    return test::Lines(40, QStringLiteral("text of line "));
}

QStringList New()
{
    QStringList lines = Old();
    lines[10] = QStringLiteral("text of line ten, edited");
    // The end of the range is exclusive: indexes 25, 26 and 27 go and 37 lines remain. The edit at
    // index 10 lies before the range, so its position does not shift.
    lines.erase(lines.begin() + 25, lines.begin() + 28);
    return lines;
}

// One pane as the probe reports it on standard output. Tests use these numbers to find pixels in
// the saved image, so they are taken as image coordinates.
struct PaneGeometry
{
    QString Name;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    int LineHeight = 0;
    int Top = 0;
};

// Reads each "pane …" line of the probe's output, in printed order. A line that departs from the
// pattern in any field is skipped without an error, which is why callers assert the number of
// panes before they index the result.
std::vector<PaneGeometry> PanesIn(const QString& output)
{
    // The multiline option lets ^ and $ match at each line of the output instead of only at its
    // two ends. The text-x and offset fields must be present but are not captured, so groups 1 to
    // 7 line up with the members of PaneGeometry.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^pane (\w+) x=(\d+) y=(\d+) w=(\d+) h=(\d+) text-x=[\d.]+ line-height=(\d+) top=(\d+) offset=\d+,\d+$)"),
        QRegularExpression::MultilineOption);
    std::vector<PaneGeometry> panes;
    for (auto match = pattern.globalMatch(output); match.hasNext();) {
        const auto m = match.next();
        panes.push_back({m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt(),
                         m.captured(6).toInt(), m.captured(7).toInt()});
    }
    return panes;
}

// Gives each test its own repository and temporary folder, with the old text committed and the new
// text written over it but not staged. GoogleTest builds a fresh fixture per test, so the staging
// and committing one test does cannot reach another. The tests that diff two plain files use only
// the folder.
class DiffViewProbeTest : public ::testing::Test
{
protected:
    DiffViewProbeTest()
    {
        repository.CommitFile(QStringLiteral("src/file.txt"), TextOf(Old()), QStringLiteral("first"));
        repository.WriteFile(QStringLiteral("src/file.txt"), TextOf(New()));
    }

    // Only builds the path; the file appears when the probe writes its --out image.
    QString Image(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    test::TestRepository repository;
    QTemporaryDir folder;
};

TEST_F(DiffViewProbeTest, RenderDiffDrawsEachLayoutAndVariantOfARepositorysChange)
{
    // The theme name goes to the probe and the variant picks the registry the expected colours
    // come from, so the two must name the same look. Side by side gives two panes, unified one.
    struct Case
    {
        const char* layout;
        const char* theme;
        ThemePreference variant;
        size_t panes;
    };
    for (const Case& c : {Case{"side-by-side", "light", ThemePreference::Light, 2}, Case{"unified", "dark", ThemePreference::Dark, 1}}) {
        const QString image = Image("diff.png");
        const test::ProbeResult result = test::RunProbe({"render", "diff", "-C", repository.Path(), "src/file.txt", "--layout", c.layout,
                                                         "--theme", c.theme, "--collapse", "--out", image});
        ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        const QString output = QString::fromUtf8(result.Output);
        EXPECT_TRUE(output.contains(QStringLiteral("\nhunks 2\n"))) << c.layout;
        const std::vector<PaneGeometry> panes = PanesIn(output);
        ASSERT_EQ(panes.size(), c.panes) << output.toStdString();
        // The last pane is called Right in both layouts: it is the second of two side by side and
        // the only one when unified.
        EXPECT_EQ(panes.back().Name, QStringLiteral("Right"));
        const QImage grabbed(image);
        // An image that failed to load has size 0 by 0, so this also stops the pixel checks below
        // from running on nothing.
        ASSERT_EQ(grabbed.size(), QSize(900, 800));

        // The row of line 10's removal is in the removed colour at the first pane's right end.
        const auto registry = test::DiffRegistry(c.variant);
        const QColor editor = registry->Brush(ResourceKeys::EditorBackground).color();
        const QColor removed = registry->Brush(ResourceKeys::DiffRemovedBackground).color();
        const double a = removed.alphaF();
        // The removed colour may be translucent, so it is blended over the editor background as
        // the screen would show it. With an alpha of 0.25, a channel of 1.0 over 0.2 gives 0.25 +
        // 0.15 = 0.4.
        const QColor expected = QColor::fromRgbF(removed.redF() * a + editor.redF() * (1 - a), removed.greenF() * a + editor.greenF() * (1 - a),
                                                 removed.blueF() * a + editor.blueF() * (1 - a));
        const PaneGeometry& first = panes.front();
        bool found = false;
        // Steps down one row at a time and samples the middle of each, 3 pixels in from the right
        // edge, so the pixel shows row background instead of the short text. The first match ends
        // the scan, and a difference of 2 per channel is allowed for rounding.
        for (int y = first.Y; y < first.Y + first.Height && !found; y += first.LineHeight) {
            const QColor pixel = grabbed.pixelColor(first.X + first.Width - 3, y + first.LineHeight / 2);
            found = std::abs(pixel.red() - expected.red()) <= 2 && std::abs(pixel.green() - expected.green()) <= 2
                    && std::abs(pixel.blue() - expected.blue()) <= 2;
        }
        EXPECT_TRUE(found) << c.layout;
    }
}

TEST_F(DiffViewProbeTest, RenderDiffTakesStagedChangesRangesAndATopRow)
{
    // Moves the fixture's change into the index, which is where --staged looks for it.
    repository.Git({"add", "src/file.txt"});
    const test::ProbeResult staged =
        test::RunProbe({"render", "diff", "-C", repository.Path(), "--staged", "src/file.txt", "--top-row", "5", "--size", "900x300", "--out", Image("staged.png")});
    ASSERT_EQ(staged.ExitCode, 0) << staged.Error.toStdString();
    const std::vector<PaneGeometry> panes = PanesIn(QString::fromUtf8(staged.Output));
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0].Top, 5);
    EXPECT_EQ(panes[1].Top, 5);

    // The commit turns the staged change into the HEAD~1..HEAD range and leaves the index equal to
    // HEAD. The last run depends on that to find nothing staged.
    repository.Commit(QStringLiteral("second"));
    const test::ProbeResult range = test::RunProbe({"render", "diff", "-C", repository.Path(), "HEAD~1..HEAD", "src/file.txt", "--out", Image("range.png")});
    ASSERT_EQ(range.ExitCode, 0) << range.Error.toStdString();
    // Still 40 rows although the new text has 37 lines: the edited line shares one row across the
    // panes, and the three removed lines keep their rows with no partner on the right.
    EXPECT_TRUE(range.Output.startsWith("rows 40\nhunks 2\n")) << range.Output.toStdString();

    const test::ProbeResult none = test::RunProbe({"render", "diff", "-C", repository.Path(), "--staged", "src/file.txt", "--out", Image("none.png")});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Error.trimmed(), QStringLiteral("src/file.txt has no change in the index."));
}

TEST_F(DiffViewProbeTest, AUiScriptLoadsFoldsClicksAndPlacesCards)
{
    const QString left = test::WriteTemporaryFile(folder, QStringLiteral("left.txt"), TextOf(Old()));
    const QString right = test::WriteTemporaryFile(folder, QStringLiteral("right.txt"), TextOf(New()));
    const QString text = folder.filePath(QStringLiteral("pane.txt"));
    // The order matters. The pane text is saved while the folds are closed and before click-row
    // opens one, so it can be compared with the folded rows at the end. Only state, cards and note
    // print a line here, which fixes the indexes used below.
    const QByteArray script = QStringLiteral("state\n"
                                             "collapse on\n"
                                             "state\n"
                                             "text Left %1\n"
                                             "cards Right\n"
                                             "click-row Left 0\n"
                                             "state\n"
                                             "layout unified\n"
                                             "state\n"
                                             "cards Right\n"
                                             "note Right 0\n")
                                  .arg(text)
                                  .toUtf8();
    const test::ProbeResult result = test::RunProbe({"ui", "--diff", left, right, "--card", "c1:right:12:2", "--card", "c2:left:1:3"}, script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Guards the fixed indexes up to lines[7].
    ASSERT_GE(lines.size(), 8) << result.Output.toStdString();
    // 45 rows are the 40 of the diff plus 2 for card c1 and 3 for card c2, the last number in each
    // --card argument.
    EXPECT_EQ(lines[0], QStringLiteral("state rebuilds=1 panes=2 rows=45 header=visible minimap=visible ruler=visible"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("state rebuilds=2 panes=2 rows="))) << lines[1].toStdString();
    // A fold hides card c2's line; c1 stays in view.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("card c1 visible 12 "))) << lines[2].toStdString();
    // The click on the top fold opened it.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("state rebuilds=3 panes=2 "))) << lines[3].toStdString();
    // Each change so far, folding, opening a fold and switching layout, has cost exactly one
    // rebuild.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("state rebuilds=4 panes=1 "))) << lines[4].toStdString();
    EXPECT_EQ(lines[7], QStringLiteral("note 0 none"));
    // Both cards now sit in the one pane.
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("card c1 visible 12 "))) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("card c2 visible 12 "))) << lines[6].toStdString();

    // Lists the left rows without the view, using the same files and cards. The pane text saved by
    // the script must equal this output byte for byte.
    const test::ProbeResult rows = test::RunProbe({"diff-rows", "--context", "3", "--card", "c1:right:12:2", "--card", "c2:left:1:3", "--text", "left", left, right});
    ASSERT_EQ(rows.ExitCode, 0) << rows.Error.toStdString();
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), rows.Output);
}

// C# text of 43 lines, and a version that moves an 8-line block from line 5 to line 30
// and edits line 20.
std::pair<QStringList, QStringList> MovedCSharp()
{
    QStringList body{QStringLiteral("public class Sample"), QStringLiteral("{")};
    for (int i = 0; i < 40; ++i)
        body.append(QStringLiteral("    private int value%1 = %1 * %2;").arg(i).arg(i + 3));
    body.append(QStringLiteral("}"));
    QStringList moved;
    for (int i = 0; i < 8; ++i)
        moved.append(QStringLiteral("    public void Moved%1() { Call(%1, \"text %1\"); }").arg(i));
    QStringList left = body;
    QStringList right = body;
    for (int i = 0; i < 8; ++i) {
        left.insert(5 + i, moved[i]);
        right.insert(30 + i, moved[i]);
    }
    right[20] = QStringLiteral("    private int changed = 1;");
    return {left, right};
}

TEST_F(DiffViewProbeTest, AUiScriptNavigatesSelectsColoursAndDetaches)
{
    const auto [old, changed] = MovedCSharp();
    const QString left = test::WriteTemporaryFile(folder, QStringLiteral("left.cs"), TextOf(old));
    const QString right = test::WriteTemporaryFile(folder, QStringLiteral("right.cs"), TextOf(changed));
    const QString clipboard = folder.filePath(QStringLiteral("clipboard.txt"));
    // The syntax steps at the end need their order: colours are held before the load, so the new
    // texts report 0 0. Releasing them while the view is detached still leaves 0 0, and only
    // attaching again brings 51 51.
    const QByteArray script = QStringLiteral("syntax\n"
                                             "go previous\n"
                                             "send-key F7 Right\n"
                                             "send-key F7\n"
                                             "send-key Shift+F7\n"
                                             "send-key Ctrl+F7 Left\n"
                                             "reveal right 20\n"
                                             "reveal left 99\n"
                                             "scroll-to-row 30\n"
                                             "move-target left 6\n"
                                             "move-target right 31\n"
                                             "move-target right 0\n"
                                             "send-key Shift+Down Left\n"
                                             "send-key Shift+End Left\n"
                                             "selection Left\n"
                                             "send-key Ctrl+C Left\n"
                                             "clipboard %1\n"
                                             "syntax hold\n"
                                             "load %2 %3 other.cs\n"
                                             "syntax\n"
                                             "detach\n"
                                             "syntax release\n"
                                             "syntax\n"
                                             "attach\n"
                                             "syntax\n")
                                  .arg(clipboard, right, left)
                                  .toUtf8();
    const test::ProbeResult result = test::RunProbe({"ui", "--diff", left, right, "--moves"}, script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QStringList expected = {
        QStringLiteral("syntax 51 51"),
        QStringLiteral("GoToChange false"),
        QStringLiteral("key F7 accepted"),
        QStringLiteral("key F7 accepted"),
        QStringLiteral("key Shift+F7 accepted"),
        QStringLiteral("key Ctrl+F7 ignored"),
        QStringLiteral("RevealLine true"),
        QStringLiteral("RevealLine false"),
        QStringLiteral("MoveTargetRequested 0 right 31"),
        QStringLiteral("RequestMoveTarget true"),
        QStringLiteral("MoveTargetRequested 0 left 6"),
        QStringLiteral("RequestMoveTarget true"),
        QStringLiteral("RequestMoveTarget false"),
        QStringLiteral("key Shift+Down accepted"),
        QStringLiteral("key Shift+End accepted"),
        QStringLiteral("selection Left anchor=0,0 caret=1,1"),
        QStringLiteral("key Ctrl+C accepted"),
        QStringLiteral("syntax 0 0"),
        QStringLiteral("syntax 0 0"),
        QStringLiteral("syntax 51 51"),
    };
    // Comparing the whole output also proves that the other commands, such as scroll-to-row, load
    // and detach, print nothing.
    EXPECT_EQ(QString::fromUtf8(result.Output).toStdString(), (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());
    QFile copied(clipboard);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // The selection ends inside the second line, so the copy has no trailing newline.
    EXPECT_EQ(copied.readAll(), QByteArray("public class Sample\n{"));
}

TEST_F(DiffViewProbeTest, RenderDiffWaitsForTheSyntaxColours)
{
    const auto [old, changed] = MovedCSharp();
    const QString left = test::WriteTemporaryFile(folder, QStringLiteral("left.cs"), TextOf(old));
    const QString right = test::WriteTemporaryFile(folder, QStringLiteral("right.cs"), TextOf(changed));
    const QString image = Image("colours.png");
    const test::ProbeResult result = test::RunProbe({"render", "diff", left, right, "--size", "900x400", "--out", image});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    // Unlike PanesIn, this captures text-x, the place where the code text starts, and reads it as
    // a decimal.
    static const QRegularExpression pane(QStringLiteral(R"(^pane Right x=\d+ y=(\d+) w=\d+ h=\d+ text-x=([\d.]+) line-height=(\d+) )"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pane.match(QString::fromUtf8(result.Output));
    ASSERT_TRUE(match.hasMatch()) << result.Output.toStdString();
    const int top = match.captured(1).toInt();
    const int textX = static_cast<int>(match.captured(2).toDouble());
    const int lineHeight = match.captured(3).toInt();

    // "public" on the first row of the right pane, in the light theme's colour of its token.
    SyntaxTokenizer tokenizer(false);
    const SyntaxHighlighting colours = tokenizer.Tokenize(*test::LinesDocument(changed), QStringLiteral("right.cs"), {});
    ASSERT_FALSE(colours[0].empty());
    // The first token of the first row, "public", supplies the colour to look for.
    const QColor keyword = QColor::fromRgba(colours[0].front().Foreground);
    const QImage grabbed(image);
    // 765 is the largest possible sum of three channel differences, so any pixel can lower it.
    int closest = 3 * 255;
    // Smoothed glyph edges mix text and background, so the search keeps the nearest pixel in a box
    // one row high and 40 pixels wide instead of asking for an exact match. An image taken before
    // the colours arrived would lack a pixel this near, unless the plain text colour were close to
    // the keyword's.
    for (int y = top; y < top + lineHeight; ++y) {
        for (int x = textX; x < textX + 40; ++x) {
            const QColor pixel = grabbed.pixelColor(x, y);
            closest = std::min(closest, std::abs(pixel.red() - keyword.red()) + std::abs(pixel.green() - keyword.green()) + std::abs(pixel.blue() - keyword.blue()));
        }
    }
    EXPECT_LT(closest, 40);
}

} // namespace
} // namespace velmor
