// The probe's commands and hints commands, run as the real executable.
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// A line has five fields split by tabs: index, id, label, all gestures joined by " | ", and the
// plain gestures. The last may be empty, which leaves a tab at the end.
TEST(CommandCatalogProbeTest, PrintsTheTableOfALook)
{
    const test::ProbeResult windows = test::RunProbe({"commands"});
    ASSERT_EQ(windows.ExitCode, 0) << windows.Error.toStdString();
    const QStringList lines = QString::fromUtf8(windows.Output).split(QLatin1Char('\n'));
    // Asserted before the lines are indexed; split yields an empty last element after the final
    // line feed.
    ASSERT_EQ(lines.size(), 22) << "21 lines and the final line feed";
    EXPECT_EQ(lines[0], QStringLiteral("0\tNextChange\tnext change\tCtrl+] | F7 | ]\t]"));
    EXPECT_EQ(lines[10], QStringLiteral("10\tToggleLayout\tside by side or inline\tCtrl+\\ | Ctrl+\\\t"));
    EXPECT_EQ(lines[20], QStringLiteral("20\tReopenClosedTab\treopen closed tab\tCtrl+Shift+T\t"));
    // The kde look has the same table as the one printed without --look.
    EXPECT_EQ(test::RunProbe({"commands", "--look", "kde"}).Output, windows.Output);

    const test::ProbeResult mac = test::RunProbe({"commands", "--look", "mac"});
    ASSERT_EQ(mac.ExitCode, 0) << mac.Error.toStdString();
    const QStringList macLines = QString::fromUtf8(mac.Output).split(QLatin1Char('\n'));
    ASSERT_EQ(macLines.size(), 22);
    // Shift+⌘+V appears among all gestures but not in the last field, as it is not a plain key.
    EXPECT_EQ(macLines[4], QStringLiteral("4\tToggleViewed\tmark viewed\tV | ⇧⌘V\tV"));
    EXPECT_EQ(macLines[12], QStringLiteral("12\tRefresh\trefresh\t⌘R\t"));
}

TEST(CommandCatalogProbeTest, PrintsTheHintsOfALook)
{
    // A hint is the first gesture and the label, so F7 and ] are absent for the next change.
    const test::ProbeResult review = test::RunProbe({"hints", "--look", "windows", "Review"});
    EXPECT_EQ(review.ExitCode, 0) << review.Error.toStdString();
    EXPECT_EQ(QString::fromUtf8(review.Output),
              QStringLiteral("Ctrl+] next change\nCtrl+[ previous change\nAlt+↓ next file\nCtrl+Shift+V mark viewed\nCtrl+Enter post comment\n"));
    const test::ProbeResult local = test::RunProbe({"hints", "--look", "mac", "Local"});
    EXPECT_EQ(QString::fromUtf8(local.Output), QStringLiteral("⌘S stage hunk\n⌘U unstage\n⌘↵ commit\n⇧⌘↵ commit & push\n"));
}

TEST(CommandCatalogProbeTest, AnUnknownLookOrListFailsWithOneSentence)
{
    struct Case
    {
        QStringList arguments;
        QString error;
    };
    // The commands list works without --look, as the first test shows, but hints insists on it.
    const Case cases[] = {
        {{"commands", "--look", "amiga"}, "The look \"amiga\" is not known; use windows, mac or kde."},
        {{"hints", "--look", "kde", "Everything"}, "The hint list \"Everything\" is not known; use Review or Local."},
        {{"hints", "Review"}, "The option --look is missing."},
    };
    for (const Case& c : cases) {
        const test::ProbeResult result = test::RunProbe(c.arguments);
        EXPECT_EQ(result.ExitCode, 1);
        // The whole error output is compared, so a second line or a usage text would fail the
        // test.
        EXPECT_EQ(result.Error, c.error + QLatin1Char('\n'));
    }
}

} // namespace
} // namespace velmor
