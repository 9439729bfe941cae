/*
 * Runs the roundtrip and decode commands on files in a temporary folder: the first must give the
 * bytes back unchanged, the second prints a summary of the document or, if the file cannot be
 * read, an error and exit code 1.
 */
#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(ProbeTextCommands, RoundTripGivesBackEveryDecodableFile)
{
    // Entries with NUL bytes state their length, since a plain literal would end at the first one.
    // For UTF-16, 8 is the two-byte mark plus three two-byte units.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"mixed endings", "one\r\ntwo\nthree\rfour"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFmark\r\n"},
        {"UTF-16 LE", QByteArray("\xFF\xFEh\0i\0\n\0", 8)},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0h\0i\0\n", 8)},
        {"UTF-32 LE", QByteArray("\xFF\xFE\0\0h\0\0\0\n\0\0\0", 12)},
        {"Latin-1", "caf\xE9\nna\xEFve"},
    };
    QTemporaryDir folder;
    for (const auto& file : files) {
        const QString path = test::WriteTemporaryFile(folder, QStringLiteral("input"), file.bytes);
        const test::ProbeResult result = test::RunProbe({QStringLiteral("roundtrip"), path});
        EXPECT_EQ(result.ExitCode, 0) << file.name;
        EXPECT_EQ(result.Output, file.bytes) << file.name;
    }
}

TEST(ProbeTextCommands, DecodeShowsTheBinaryWindow)
{
    QTemporaryDir folder;
    // The position of the single NUL decides: index 50 lies in the part that is searched, index
    // 8500 lies beyond it, so the second file counts as UTF-8 text.
    QByteArray early(100, 'a');
    early[50] = '\0';
    QByteArray late(9000, 'a');
    late[8500] = '\0';
    const test::ProbeResult binary = test::RunProbe({QStringLiteral("decode"), test::WriteTemporaryFile(folder, "early", early)});
    const test::ProbeResult text = test::RunProbe({QStringLiteral("decode"), test::WriteTemporaryFile(folder, "late", late)});
    EXPECT_TRUE(binary.Output.startsWith("TextDocument { Encoding = , HasByteOrderMark = False, Length = 100, IsBinary = True"));
    EXPECT_TRUE(text.Output.startsWith("TextDocument { Encoding = utf-8, HasByteOrderMark = False, Length = 9000, IsBinary = False"));
}

TEST(ProbeTextCommands, AMissingFileIsOneSentenceAndExitCodeOne)
{
    const test::ProbeResult result = test::RunProbe({QStringLiteral("decode"), QStringLiteral("/nonexistent/file")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Error.startsWith(QStringLiteral("The file /nonexistent/file cannot be read"))) << result.Error.toStdString();
}

} // namespace
} // namespace velmor
