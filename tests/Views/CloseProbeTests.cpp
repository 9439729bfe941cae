// `velmor-probe ui --window`: closing the real window with an unpublished comment asks
// through the real prompt, found by name, until the comment is settled.
#include "common/HostedFeatureClone.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The script closes three times, with the prompt's CancelButton and KeepOfflineButton clicked in
// between, and the test compares the whole output in order. "closed" comes ahead of both "close
// refused" lines, so the results do not follow the order of the close commands in the script.
TEST(CloseProbe, ACloseWaitsForThePromptAndEndsOnceTheCommentIsSettled)
{
    const test::HostedFeatureClone hosted;
    QTemporaryDir data;
    const QString service = data.filePath(QStringLiteral("service.json"));
    QFile file(service);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two-argument arg puts Base in both %1 places and Head in %2, so the target and the merge
    // base are one commit and the iteration consists of what Head adds to it.
    file.write(QStringLiteral(R"({"pullRequests": [{"number": 7, "title": "Longer letters", "sourceBranch": "feature",
        "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}]}]})")
                   .arg(hosted.Base, hosted.Head)
                   .toUtf8());
    // Closing writes out what QFile still buffers; without it the probe could read a cut-off
    // service.json.
    file.close();

    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), data.path(),
         QStringLiteral("--"), QStringLiteral("-C"), hosted.Clone},
        "open-pr 7\n"
        "composer {\"Side\": 1, \"StartLine\": 0, \"Line\": 0, \"AnchoredText\": \"a 1\"}\n"
        "set Composer.Text \"Shorter, please\"\n"
        "run Composer.AddToReviewCommand\n"
        "close\n"
        "click UnpublishedCommentsWindow/CancelButton\n"
        "close\n"
        "click KeepOfflineButton\n"
        "close\n");
    // An empty and a null QString compare equal, so either passes here.
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("composer NewThread\n"
                                                               "closed\n"
                                                               "close refused\n"
                                                               "close refused\n"
                                                               "exit 0\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
} // namespace velmor
