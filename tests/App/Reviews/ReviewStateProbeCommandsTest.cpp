/*
 * Runs the probe's review state commands and checks their exit codes and printed text. The
 * commands share no memory and meet in the folder given by --dir, so an update must have finished
 * before state-get or state-dump can show it. The second test puts a file there that the store
 * will not replace, and expects the command to fail with a message.
 */
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

const QString key = QStringLiteral("github|https://github.com/orbesk/velmor|7");

TEST(ReviewStateProbeCommands, AnUpdatedStateIsPrintedByStateGetAndStateDump)
{
    QTemporaryDir folder;
    const test::ProbeResult update = test::RunProbe({QStringLiteral("state-update"), QStringLiteral("--dir"), folder.path(), key,
                                                     QStringLiteral("--title"), QStringLiteral("Größer"),
                                                     QStringLiteral("--viewed"), QStringLiteral("a.txt"), QStringLiteral("--blob"), QStringLiteral("b1")});
    ASSERT_EQ(update.ExitCode, 0) << update.Error.toStdString();

    const test::ProbeResult get = test::RunProbe({QStringLiteral("state-get"), QStringLiteral("--dir"), folder.path(), key});
    const test::ProbeResult dump = test::RunProbe({QStringLiteral("state-dump"), QStringLiteral("--dir"), folder.path()});

    EXPECT_EQ(get.ExitCode, 0);
    // Nothing after an equals sign means that the value is not set, as for ReviewedIteration and
    // LastOpened here. The literal is split before "er" because "e" would otherwise be read as
    // part of the hex escape.
    EXPECT_TRUE(get.Output.startsWith("ReviewState { ReviewedIteration = , Viewed = [a.txt = b1], LastOpened = , Title = Gr\xC3\xB6\xC3\x9F" "er,"))
        << get.Output.toStdString();
    EXPECT_EQ(get.Output, update.Output);
    EXPECT_EQ(dump.Output, key.toUtf8() + " = " + get.Output);
}

TEST(ReviewStateProbeCommands, AChangeThatWasNotStoredFailsWithASentence)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("reviews.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Version 2 is newer than what the store writes, so the update leaves the file alone.
    file.write(R"({"version": 2})");
    // Closing flushes the buffered bytes; without it the other process could find an empty file.
    file.close();

    const test::ProbeResult update = test::RunProbe({QStringLiteral("state-update"), QStringLiteral("--dir"), folder.path(), key,
                                                     QStringLiteral("--viewed"), QStringLiteral("a.txt")});

    EXPECT_EQ(update.ExitCode, 1);
    // A logged warning may come first; the failure is the last line.
    EXPECT_TRUE(update.Error.endsWith(QStringLiteral("\n1 of 1 changes were not stored in %1.\n").arg(file.fileName())))
        << update.Error.toStdString();
}

} // namespace
} // namespace velmor
