// `velmor-probe ui --crash-prompt N` and `ui --comments-prompt N`: the prompt as the
// script's window, answered through the real executable.
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Each row starts the executable anew, feeds it the script and expects the answer as the last
// thing printed. Return gives the prompt's default answer and a click the button's own.
TEST(PromptProbe, TheScriptEndsWithThePromptsAnswer)
{
    struct Case
    {
        const char* Root;
        const char* Count;
        QByteArray Script;
        QString Output;
    };
    // Closing differs between the prompts: the crash prompt answers "none", the comments prompt
    // "Cancel". The two closing rows also expect an "exit 0" line, and their counts of 0 and -1
    // show that a whole number need not be positive.
    const Case cases[] = {
        {"--crash-prompt", "3", "key Return\n", QStringLiteral("result Send\n")},
        {"--crash-prompt", "1", "key Escape\n", QStringLiteral("result DontSend\n")},
        {"--crash-prompt", "2", "click AlwaysSendButton\n", QStringLiteral("result AlwaysSend\n")},
        {"--crash-prompt", "0", "close\n", QStringLiteral("result none\nexit 0\n")},
        {"--comments-prompt", "2", "click KeepOfflineButton\n", QStringLiteral("result KeepOffline\n")},
        {"--comments-prompt", "1", "key Return\n", QStringLiteral("result Publish\n")},
        {"--comments-prompt", "-1", "close\n", QStringLiteral("result Cancel\nexit 0\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Root) + " " + c.Count + ": " + c.Script.toStdString());
        const test::ProbeResult result =
            test::RunProbe({QStringLiteral("ui"), QString::fromLatin1(c.Root), QString::fromLatin1(c.Count)}, c.Script);
        // The error text is compared too, so a run that fails shows its reason beside the wrong
        // output.
        EXPECT_EQ(result.Error, QString());
        EXPECT_EQ(QString::fromUtf8(result.Output), c.Output);
        EXPECT_EQ(result.ExitCode, 0);
    }
}

// The script is empty, so the message and the exit code 1 come from the count alone.
TEST(PromptProbe, ACountThatIsNoNumberIsRefused)
{
    const test::ProbeResult result = test::RunProbe({QStringLiteral("ui"), QStringLiteral("--crash-prompt"), QStringLiteral("many")}, "");
    EXPECT_EQ(result.Error, QStringLiteral("The count many is not a whole number.\n"));
    EXPECT_EQ(result.ExitCode, 1);
}

} // namespace
} // namespace velmor
