// `velmor-probe ui --setup`: the real setup window over the wizard, driven through the real
// executable with its settings in the temporary HOME's data folder.
#include "App/Launch/VelmorLinks.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/ScopedEnvironment.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Each row hands its script to a new run of the probe and compares the whole output, so a line too
// many fails as much as a missing one.
TEST(SetupWindowProbe, TheScriptEndsWithTheWindowsResult)
{
    test::TestRepository repository;
    test::ScopedEnvironment environment;
    environment.Unset("GIT_CONFIG_GLOBAL");
    // Neither agent's program is found.
    environment.Set("PATH", QStringLiteral("/usr/bin:/bin"));
    // The clipboard row writes this file, and it is read only after the loop.
    const QString copied = repository.Root() + QStringLiteral("/copied.txt");
    struct Case
    {
        const char* Name;
        QByteArray Script;
        QString Output;
    };
    // The first two scripts end in a `get Step` that has no line in the expected output: once the
    // window has closed, the remaining commands print nothing. All four rows end in `result
    // false`, because none of them goes through the last page's button.
    const Case cases[] = {
        {"the title bar's close", "pixel StepMarker[0] 0 11\nget Step\nclose\nget Step\n",
         QStringLiteral("#FF0B61A2\nStep = 1\nresult false\nexit 0\n")},
        {"skip setup", "click ServiceCard[2]\nclick PrimaryButton\nget Kicker\nclick SkipSetupButton\nget Step\n",
         QStringLiteral("Kicker = \"Step 2 of 5\"\nFinished OpensInbox=false\nresult false\n")},
        {"the clipboard", ("call GoTo 5\nclick AgentAction[1]\nclick SetupCopyCommandButton\nclipboard " + copied + "\nclose\n").toUtf8(),
         QStringLiteral("result false\nexit 0\n")},
        {"the privacy statement", "call GoTo 6\nclick PrivacyLink\nclose\n",
         QStringLiteral("opened ") + VelmorLinks::Privacy().toString() + QStringLiteral("\nresult false\nexit 0\n")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        const test::ProbeResult result = test::RunProbe({QStringLiteral("ui"), QStringLiteral("--setup")}, row.Script);
        EXPECT_EQ(result.Error, QString());
        EXPECT_EQ(QString::fromUtf8(result.Output), row.Output);
        EXPECT_EQ(result.ExitCode, 0);
    }
    // The `clipboard` command prints nothing in its row, so the copied text can be checked only
    // here.
    QFile file(copied);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("velmor skill install --agent codex"));
}

} // namespace
} // namespace velmor
