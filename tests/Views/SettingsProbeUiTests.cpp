// `velmor-probe ui --settings`: the settings view over the screen of a window made from
// the container `velmor` builds, driven through the real executable.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(SettingsUiProbe, TheSearchBoxTurnsThePageAndTheKdeCloseBarClosesTheScreen)
{
    test::TestRepository repository; // the temporary HOME
    // Nobody sets the page here: typing in the search box must turn it. Page prints as a bare name
    // and PageTitle as a quoted string.
    const test::ProbeResult windows = test::RunProbe(test::ProbeWords({"ui", "--settings", "--look", "windows"}),
                                                     "type SearchBox \"key\"\nget Page\nget PageTitle\n");
    EXPECT_EQ(windows.Error, QString());
    EXPECT_EQ(QString::fromUtf8(windows.Output), QStringLiteral("Page = Keyboard\nPageTitle = \"Keyboard\"\n"));

    // Index 6 is titled "Updates" in this look. The click itself prints CloseRequested, so the
    // last line appears without a get.
    const test::ProbeResult kde =
        test::RunProbe(test::ProbeWords({"ui", "--settings", "--look", "kde"}), "set PageIndex 6\nget PageTitle\nclick KdeCloseButton\n");
    EXPECT_EQ(kde.Error, QString());
    EXPECT_EQ(QString::fromUtf8(kde.Output), QStringLiteral("PageTitle = \"Updates\"\nCloseRequested\n"));
}

TEST(SettingsUiProbe, TheSettingsWindowOfEachLook)
{
    test::TestRepository repository; // the temporary HOME
    struct Row
    {
        const char* look;
        const char* line;
    };
    // Windows has no settings window, so its answer is "none". macOS and KDE differ in title, size
    // and modality but share the 720x480 minimum.
    const Row rows[] = {
        {"windows", "window none\n"},
        {"mac", "window \"Settings\" 900x680 min 720x480 modality=none\n"},
        {"kde", "window \"Configure — Velmor\" 1100x760 min 720x480 modality=window\n"},
    };
    for (const Row& row : rows) {
        const test::ProbeResult result = test::RunProbe(test::ProbeWords({"ui", "--settings", "--look", row.look}), "settings-window\n");
        // Each look runs in its own process, and the look is added to the message to tell which
        // row failed.
        EXPECT_EQ(result.Error, QString()) << row.look;
        // Both sides are decoded as UTF-8, which the dash in the KDE title needs.
        EXPECT_EQ(QString::fromUtf8(result.Output), QString::fromUtf8(row.line)) << row.look;
    }
}

} // namespace
} // namespace velmor
