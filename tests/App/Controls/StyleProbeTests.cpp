// The probe's geometry, render, app-icon and gallery commands, run as a developer runs them.
#include "common/ProbeRun.h"
#include "common/ProbeScript.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeWords;

TEST(StyleProbeTest, GeometryPrintsExactBoundsFiguresAndClosedOnes)
{
    const test::ProbeResult all = test::RunProbe(ProbeWords({"geometry", "--all"}));
    ASSERT_EQ(all.ExitCode, 0) << all.Error.toStdString();
    const QList<QByteArray> lines = all.Output.trimmed().split('\n');
    // This is a full count of the listed geometries, so adding or removing one means changing the
    // number, and also the first or last line if it lands there.
    EXPECT_EQ(lines.size(), 53);
    // A line holds the name, left, top, width, height, the number of figures and how many of them
    // are closed. The chevron is one open stroke, hence "1 0".
    EXPECT_EQ(lines.first().toStdString(), "Icon.ChevronDown 4.00 6.00 8.00 4.00 1 0");
    EXPECT_EQ(lines.last().toStdString(), "AppMark.Amber 33.40 28.40 7.20 7.20 1 1");

    // Names given on the command line come out in the order they were asked for.
    const test::ProbeResult some = test::RunProbe(ProbeWords({"geometry", "Icon.Info", "Icon.Search"}));
    EXPECT_EQ(some.Output.toStdString(), "Icon.Info 1.50 1.50 13.00 13.00 3 1\nIcon.Search 1.50 2.00 12.50 12.50 2 1\n");

    // Right by 2, down by 2, then closed: a triangle with bounds of 2 by 2, made of one figure
    // that is closed.
    const test::ProbeResult parsed = test::RunProbe(ProbeWords({"geometry", "--parse", "M0 0h2v2z"}));
    EXPECT_EQ(parsed.Output.toStdString(), "path 0.00 0.00 2.00 2.00 1 1\n");

    const test::ProbeResult bad = test::RunProbe(ProbeWords({"geometry", "--parse", "M0 0 Q"}));
    EXPECT_EQ(bad.ExitCode, 1);
    // Q is the sixth character and its points are missing, so the error is placed at 7, just past
    // the end.
    EXPECT_EQ(bad.Error.toStdString(), "The path data is not valid at character 7.\n");
}

TEST(StyleProbeTest, RendersIconsAndMarksAndListsWindowIconSizes)
{
    QTemporaryDir folder;
    const QString icon = folder.filePath(QStringLiteral("icon.png"));
    const test::ProbeResult drawn = test::RunProbe(
        ProbeWords({"render", "icon", "Icon.Minus", "--size", "32x32", "--thickness", "2", "--color", "#FF102030", "--out"}) << icon);
    ASSERT_EQ(drawn.ExitCode, 0) << drawn.Error.toStdString();
    const QImage iconImage(icon);
    EXPECT_EQ(iconImage.size(), QSize(32, 32));
    // Row 15 lies on the minus and has the exact colour asked for; row 10 lies above it and must
    // stay transparent, as nothing is painted behind an icon.
    EXPECT_EQ(iconImage.pixel(16, 15), 0xFF102030u);
    EXPECT_EQ(qAlpha(iconImage.pixel(16, 10)), 0);

    const QString mark = folder.filePath(QStringLiteral("mark.png"));
    const test::ProbeResult rendered =
        test::RunProbe(ProbeWords({"render", "mark", "AppMarkSmall", "--variant", "dark", "--scale", "2", "--out"}) << mark);
    ASSERT_EQ(rendered.ExitCode, 0) << rendered.Error.toStdString();
    EXPECT_EQ(rendered.Output.toStdString(), "extent 11.00 10.00 43.79 44.00\n");
    const QImage markImage(mark);
    // The extent of 43.79 by 44 at scale 2 is 87.58 by 88, with the width rounded up to whole
    // pixels.
    EXPECT_EQ(markImage.size(), QSize(88, 88));
    // The centre of pixel 53 is 53.5 / 2 + 11 = 37.75 in drawing units, and that of row 45 is 45.5
    // / 2 + 10 = 32.75.
    EXPECT_EQ(markImage.pixel(53, 45), 0xFFF2B04Eu); // (37.75, 32.75): the amber dot

    EXPECT_EQ(test::RunProbe(ProbeWords({"app-icon", "kde"})).Output.toStdString(), "256x256\n");
    EXPECT_EQ(test::RunProbe(ProbeWords({"app-icon", "windows"})).Output.toStdString(),
        "16x16\n20x20\n24x24\n32x32\n40x40\n48x48\n64x64\n256x256\n");
}

TEST(StyleProbeTest, TheGalleryAnswersClicksPropertiesAndHover)
{
    // The first two pixels show one bar before and after its severity changes. The third is the
    // hovered button: #005A9E at 0.9 over #F3F3F3 gives 24, 105 and 167, which is #1869A7. The
    // last command names an unknown property, so the run ends with 1, but what was printed before
    // it still counts.
    test::ExpectProbeScript({QStringLiteral("ui"), QStringLiteral("--gallery"), QStringLiteral("--size"), QStringLiteral("900x700")},
        {"gallery",
            "click GalleryTab\n"
            "pixel InfoBarError 6 20\n"
            "widget InfoBarError Severity \"Informational\"\n"
            "pixel InfoBarError 6 20\n"
            "hover GalleryPrimary\n"
            "pixel GalleryPrimary 4 10\n"
            "theme dark\n"
            "pixel InfoBarInformational 6 20\n"
            "widget InfoBarError Colour 1\n",
            "clicked GalleryTab\n#FFFDE7E9\n#FFF6F6F6\n#FF1869A7\n#FF2B2B2B\n", 1, "InfoBar has no property Colour.\n"});
}

} // namespace
} // namespace velmor
