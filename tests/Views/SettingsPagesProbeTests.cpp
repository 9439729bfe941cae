// `velmor-probe ui --settings` with the Appearance, Git integration and Keyboard pages,
// driven through the real executable over a temporary HOME.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Runs one script in a single probe process, so later lines see the state earlier ones left. The
// second run starts a new process for the Keyboard page.
TEST(SettingsPagesUiProbe, TheNewPagesDriveTheScreen)
{
    test::TestRepository repository; // the temporary HOME
    // The restart flag is read before and after entry 2 of StyleBox is chosen, to show it going
    // from true to false. The font size goes to 12.5 and back to null, which means no size is set,
    // not zero.
    const test::ProbeResult result = test::RunProbe(test::ProbeWords({"ui", "--settings", "--look", "mac", "--exe", "/opt/velmor/velmor"}),
                                                    "set PageIndex 2\n"
                                                    "get IsRestartNeeded\n"
                                                    "widget StyleBox currentIndex 2\n"
                                                    "get IsRestartNeeded\n"
                                                    "widget CodeFontSizeBox Value 12.5\n"
                                                    "get CodeFontSize\n"
                                                    "click ResetCodeFontSizeButton\n"
                                                    "get CodeFontSize\n"
                                                    "set PageIndex 4\n"
                                                    "click RegisterMergetoolButton\n"
                                                    "get IsMergetoolRegistered\n"
                                                    "get MergetoolStatus\n");
    EXPECT_EQ(result.Error, QString());
    // Compares the whole output, so the set, widget and click lines must print nothing; only the
    // six get lines answer.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("IsRestartNeeded = true\n"
                                                               "IsRestartNeeded = false\n"
                                                               "CodeFontSize = 12.5\n"
                                                               "CodeFontSize = null\n"
                                                               "IsMergetoolRegistered = true\n"
                                                               "MergetoolStatus = \"git mergetool opens Velmor.\"\n"));
    // Git ends its output with a newline, hence trimmed. The quoted path is the one given with
    // --exe, and the four variables stay unexpanded in the file, because they get their values
    // when git mergetool runs the command.
    EXPECT_EQ(repository.Git({QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("mergetool.velmor.cmd")}).trimmed(),
              QStringLiteral("\"/opt/velmor/velmor\" merge \"$BASE\" \"$LOCAL\" \"$REMOTE\" \"$MERGED\""));

    const test::ProbeResult keyboard = test::RunProbe(test::ProbeWords({"ui", "--settings", "--look", "mac"}),
                                                      "set PageIndex 5\ndump ShortcutList\n");
    EXPECT_EQ(keyboard.Error, QString());
    // Looks for fragments instead of the full dump, so a change to the other shortcuts or to the
    // layout doesn't break the test. The dump itself is printed on failure.
    EXPECT_TRUE(QString::fromUtf8(keyboard.Output).contains(QStringLiteral("\"visible\":true"))) << keyboard.Output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(keyboard.Output).contains(QStringLiteral("⌘"))) << keyboard.Output.toStdString();
}

} // namespace
} // namespace velmor
