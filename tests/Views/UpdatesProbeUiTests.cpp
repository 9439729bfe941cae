// `velmor-probe ui --about` and the Updates and About page of `ui --settings`, through the
// real probe.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Runs the probe executable with a short script on its input and compares the lines it prints, so
// the windows are tested from outside the process. The first test opens the About window in three
// looks and reads its status before and after a click on the check button. The second opens the
// settings and goes through the updates page and its two buttons. Both create a temporary
// repository before the probe starts, because it supplies the HOME directory.
TEST(UpdatesUiProbe, TheAboutWindowOfEachLook)
{
    test::TestRepository repository; // the temporary HOME
    struct Row
    {
        const char* look;
        const char* window;
    };
    // The height is captured instead of fixed; the width and the title are exact, and the KDE
    // title differs.
    const Row rows[] = {
        {"windows", R"(^window "About Velmor" 420x(\d+) fixed$)"},
        {"mac", R"(^window "About Velmor" 420x(\d+) fixed$)"},
        {"kde", R"(^window "About Velmor — Velmor" 640x(\d+) fixed$)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.look);
        // The KDE window's check button has its own object name.
        const char* check = QByteArray(row.look) == "kde" ? "KdeCheckButton" : "AboutCheckButton";
        const test::ProbeResult result = test::RunProbe(test::ProbeWords({"ui", "--about", "--look", row.look}),
                                                        QByteArray("window\nget StatusText\nclick ") + check + "\nget StatusText\n");
        EXPECT_EQ(result.Error, QString());
        const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Four commands give three lines, since the click prints nothing here.
        ASSERT_EQ(lines.size(), 3) << result.Output.toStdString();
        const QRegularExpressionMatch window = QRegularExpression(QString::fromUtf8(row.window)).match(lines[0]);
        EXPECT_TRUE(window.hasMatch()) << lines[0].toStdString();
        // Without a match the capture is empty and converts to 0, so this fails as well.
        EXPECT_GT(window.captured(1).toInt(), 100);
        EXPECT_EQ(lines[1], QStringLiteral("StatusText = \"Not checked yet\""));
        // The click ends in a failed check here, and the next `get` already sees that result.
        EXPECT_EQ(lines[2], QStringLiteral("StatusText = \"Couldn't check for updates\""));
    }
}

TEST(UpdatesUiProbe, TheSettingsShowTheUpdatesPage)
{
    test::TestRepository repository; // the temporary HOME
    const test::ProbeResult result = test::RunProbe(test::ProbeWords({"ui", "--settings", "--look", "mac"}),
                                                    "set PageIndex 6\nget PageTitle\nget Updates.StatusText\n"
                                                    "click AboutButton\nclick RunSetupButton\n");
    EXPECT_EQ(result.Error, QString());
    // Setting the page prints nothing, while the two clicks report the requests they raise.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("PageTitle = \"Updates\"\n"
                                                               "Updates.StatusText = \"Not checked yet\"\n"
                                                               "AboutRequested\n"
                                                               "SetupRequested\n"));
}

} // namespace
} // namespace velmor
