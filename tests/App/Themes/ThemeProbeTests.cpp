// The probe's theme commands, run as a developer runs them: the real velmor-probe.
#include "common/ProbeRun.h"
#include "common/ProbeScript.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeWords;

// One run of the probe. Name becomes part of the test's name, so it may hold only letters, digits
// and underscores and must be unique in the suite. Output is the complete expected text, including
// the final line break.
struct ProbeCase
{
    const char* Name;
    QStringList Arguments;
    const char* Output;
};

// GoogleTest finds this overload through the namespace of ProbeCase and prints the name in its
// reports instead of the struct's raw bytes.
void PrintTo(const ProbeCase& row, std::ostream* out)
{
    *out << row.Name;
}

class ThemeProbe : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ThemeProbe, PrintsWhatTheLookGives)
{
    const test::ProbeResult result = test::RunProbe(GetParam().Arguments);
    // A wrong exit code does not stop the test, so one failing run shows the probe's error text as
    // well as the difference in its output.
    EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(result.Output.toStdString(), GetParam().Output);
}

// Some rows fix behaviour that is easy to break. An unknown key prints "none" and still exits with
// 0. An unknown look keeps its number but gets the Windows set. In the apply row both platform
// sets already in the list are taken out, DiffTokens and Plain keep their order, and the KDE set
// goes last; the second application must find its own result and not add the set again. The bus
// address leads nowhere, which forces the fallback to the palette.
INSTANTIATE_TEST_SUITE_P(
    Commands, ThemeProbe,
    testing::Values(
        ProbeCase{"lookup_with_sources",
            ProbeWords({"theme-lookup", "--look", "kde", "--variant", "dark", "--source", "ShellBackground", "SystemAccentColor", "AccentBrush",
                "DiffEmptyHatch", "LayerCornerRadius", "CodeFontSize", "CodeFontFamily", "ShortcutModifierLabel", "Nothing"}),
            "ShellBackground #FF2A2E32 KdePlatformResources\n"
            "SystemAccentColor #FF3DAEE9 KdePlatformResources\n"
            "AccentBrush #FF93D1F2 Controls\n"
            "DiffEmptyHatch hatch 7x7 #09FFFFFF DiffTokens\n"
            "LayerCornerRadius 0,0,0,0 KdePlatformResources\n"
            "CodeFontSize 12.5 KdePlatformResources\n"
            "CodeFontFamily Hack KdePlatformResources\n"
            "ShortcutModifierLabel Ctrl+ KdePlatformResources\n"
            "Nothing none\n"},
        ProbeCase{"lookup_of_the_default_layer_and_an_own_size",
            ProbeWords({"theme-lookup", "--code-font-size", "15", "--source", "CodeFontSize", "SystemAccentColorDark1", "UiFontFamily",
                "LayerCornerRadius"}),
            "CodeFontSize 15 own\n"
            "SystemAccentColorDark1 #FF005A9E default\n"
            "UiFontFamily Inter WindowsPlatformResources\n"
            "LayerCornerRadius 8,0,0,0 WindowsPlatformResources\n"},
        ProbeCase{"a_layer_lists_its_keys_in_order", ProbeWords({"theme-lookup", "--layer", "default"}),
            "SystemAccentColor #FF0078D4\nSystemAccentColorLight1 #FF429CE3\nSystemAccentColorLight2 #FF76B9ED\n"
            "SystemAccentColorLight3 #FFA6D8FF\nSystemAccentColorDark1 #FF005A9E\nSystemAccentColorDark2 #FF004275\n"
            "SystemAccentColorDark3 #FF002642\n"},
        ProbeCase{"resolve_prefers_the_command_line", ProbeWords({"theme-resolve", "--ui-style", "mac", "--setting", "Kde"}),
            "Platform Mac\nMerged DiffTokens, MacPlatformResources\n"},
        ProbeCase{"resolve_keeps_an_unknown_look_with_the_windows_set", ProbeWords({"theme-resolve", "--setting", "7"}),
            "Platform 7\nMerged DiffTokens, WindowsPlatformResources\n"},
        ProbeCase{"apply_twice_leaves_one_set_last",
            ProbeWords({"theme-resolve", "--setting", "Kde", "--merged", "MacPlatformResources,DiffTokens,Plain,WindowsPlatformResources", "--apply",
                "2"}),
            "Platform Kde\nMerged DiffTokens, Plain, KdePlatformResources\n"},
        ProbeCase{"palette_of_the_mac_look_in_dark", ProbeWords({"theme-palette", "--look", "mac", "--variant", "dark"}),
            "Window #FF1E1E20\nWindowText #FFF2F2F4\nText #FFF2F2F4\nButtonText #FFF2F2F4\nBase #FF1E1E20\nAlternateBase #FF323235\n"
            "Button #FF38383C\nHighlight #FF76B9ED\nHighlightedText #FF000000\nPlaceholderText #FF7C7C84\nLink #FF4EA1FF\n"},
        ProbeCase{"no_portal_gives_the_palettes_light", ProbeWords({"system-scheme", "--bus", "unix:path=/nonexistent/velmor-bus"}),
            "color-scheme light palette\n"}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return info.param.Name; });

TEST(ThemeProbeRender, DrawsTheHatchFromTheTopLeft)
{
    // The folder and the picture in it are deleted when the test ends, so the image is loaded
    // within its lifetime.
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("hatch.png"));
    const test::ProbeResult result =
        test::RunProbe(QStringList{QStringLiteral("render"), QStringLiteral("brush"), QStringLiteral("DiffEmptyHatch"), QStringLiteral("--size"),
            QStringLiteral("14x7"), QStringLiteral("--out"), out});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QImage image(out);
    // A wrong size has to end the test, since the points below would otherwise lie outside the
    // image.
    ASSERT_EQ(image.size(), QSize(14, 7));
    // Each tile's line runs from its bottom-left to its top-right corner.
    for (const QPoint onLine : {QPoint(3, 3), QPoint(0, 6), QPoint(6, 0), QPoint(10, 3)})
        EXPECT_GT(qAlpha(image.pixel(onLine)), 0) << onLine.x() << "," << onLine.y();
    // A point is on a line when its x within the tile plus its y makes 6: (10, 3) gives 3 + 3.
    // Here the sums are 0, 12 and, for (13, 6), 6 + 6 = 12, the corners farthest from the line. A
    // pattern that did not start at the top-left would shift these sums.
    for (const QPoint off : {QPoint(0, 0), QPoint(6, 6), QPoint(13, 6)})
        EXPECT_EQ(qAlpha(image.pixel(off)), 0) << off.x() << "," << off.y();
}

TEST(ThemeProbeUi, SwitchesTheWindowsLookInPlace)
{
    // The same pixel is read before and after the theme command within one process, so the two
    // output lines show the dark and then the light background. The sizes 15 and "none" are
    // accepted without output; 0 is refused, which gives the exit code 1 and the message on the
    // error side.
    test::ExpectProbeScript(
        {QStringLiteral("ui"), QStringLiteral("--demo"), QStringLiteral("--look"), QStringLiteral("kde"), QStringLiteral("--theme"),
            QStringLiteral("dark")},
        {"switch", "pixel KitDemoView 0 0\ntheme light\npixel KitDemoView 0 0\ncode-font-size 15\ncode-font-size none\ncode-font-size 0\n",
            "#FF2A2E32\n#FFEFF0F1\n", 1, "'0' is not a code font size.\n"});
}

} // namespace
} // namespace velmor
