#include "Diagnostics/DiagnosticLog.h"
#include "Foundation/ManualTimeProvider.h"

#include "Diagnostics/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// 2026-11-01T08:15:42.1234567Z
constexpr std::int64_t EntryTicks = 1'793'520'942LL * 10'000'000 + 1'234'567;

class DiagnosticLogTest : public testing::Test
{
protected:
    QString LogsFolder() const { return m_folder.filePath(QStringLiteral("logs")); }
    QByteArray Prefix(const char* level) const
    {
        return "2026-11-01T08:15:42.1234567+00:00 [" + QByteArray::number(::getpid()) + "] " + level + ' ';
    }

    QTemporaryDir m_folder;
    ManualTimeProvider m_time{TimePoint::FromUtcTicks(EntryTicks, 120)};
    DiagnosticLog m_log{m_folder.path(), m_time};
};

TEST_F(DiagnosticLogTest, WritesEntriesInUtcWithSevenDigitsAndMessagesVerbatim)
{
    EXPECT_FALSE(QDir(LogsFolder()).exists()) << "the constructor touches no file";
    m_log.Write(QStringLiteral("FATAL"), QStringLiteral("Boom: first line\n  at frame one\n  at frame two"));
    m_log.Write(QStringLiteral("WARN"), QStringLiteral("Straße ✓"));

    EXPECT_EQ(m_log.Path(), QDir(LogsFolder()).filePath(QStringLiteral("velmor.log")));
    EXPECT_EQ(ReadBytes(m_log.Path()), Prefix("FATAL") + "Boom: first line\n  at frame one\n  at frame two\n" + Prefix("WARN")
                                         + QStringLiteral("Straße ✓").toUtf8() + "\n");
}

TEST_F(DiagnosticLogTest, HidesTheUserInformationOfAddresses)
{
    struct Case
    {
        const char* Message;
        const char* Written;
    };
    const Case cases[] = {
        {"clone https://user:s3cret@host/r.git failed", "clone https://***@host/r.git failed"},
        {"token https://ghp_abc@github.com and ssh://git:pw@example.org:22/x", "token https://***@github.com and ssh://***@example.org:22/x"},
        {"a password with @: https://u:p@ss@host/", "a password with @: https://***@host/"},
        {"no secret in https://host/path?user=a@b or mail a@b.org", "no secret in https://host/path?user=a@b or mail a@b.org"},
    };
    QByteArray expected;
    for (const Case& entry : cases) {
        m_log.Write(QStringLiteral("ERROR"), QString::fromUtf8(entry.Message));
        expected += Prefix("ERROR") + entry.Written + '\n';
    }
    EXPECT_EQ(ReadBytes(m_log.Path()), expected);
}

TEST_F(DiagnosticLogTest, MovesTheFileAsideOnlyWhenItIsLongerThanOneMebibyte)
{
    struct Case
    {
        qint64 Length;
        bool Moved;
    };
    for (const Case& entry : {Case{DiagnosticLog::RotationLength, false}, Case{DiagnosticLog::RotationLength + 1, true}}) {
        SCOPED_TRACE(entry.Length);
        ASSERT_TRUE(QDir().mkpath(LogsFolder()));
        const QByteArray existing(entry.Length, 'x');
        WriteBytes(m_log.Path(), existing);
        WriteBytes(m_log.PreviousPath(), "older previous file");

        m_log.Write(QStringLiteral("WARN"), QStringLiteral("next"));

        const QByteArray next = Prefix("WARN") + "next\n";
        if (entry.Moved) {
            EXPECT_EQ(ReadBytes(m_log.Path()), next);
            EXPECT_EQ(ReadBytes(m_log.PreviousPath()), existing);
        } else {
            EXPECT_EQ(ReadBytes(m_log.Path()), existing + next);
            EXPECT_EQ(ReadBytes(m_log.PreviousPath()), "older previous file");
        }
    }
}

TEST_F(DiagnosticLogTest, ADataFolderBlockedByAFileLosesTheEntryQuietly)
{
    const QString blocked = m_folder.filePath(QStringLiteral("blocked"));
    WriteBytes(blocked, "a file where the data folder should be");
    DiagnosticLog log(blocked, m_time);

    log.Write(QStringLiteral("ERROR"), QStringLiteral("lost"));

    EXPECT_EQ(ReadBytes(blocked), "a file where the data folder should be");
}

// Every line of the file is one of the expected entries, and each appears `count` times.
void ExpectWholeEntries(const QByteArray& content, const std::vector<QByteArray>& bodies, int count)
{
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(bodies.size()) * count + 1);
    EXPECT_TRUE(lines.back().isEmpty());
    static const QRegularExpression prefix(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}\+00:00 \[\d+\] ERROR )"));
    std::vector<int> seen(bodies.size(), 0);
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        const QString line = QString::fromUtf8(lines[index]);
        const QRegularExpressionMatch match = prefix.match(line);
        ASSERT_TRUE(match.hasMatch()) << "interleaved entry: " << lines[index].left(120).toStdString();
        const QByteArray body = line.mid(match.capturedLength()).toUtf8();
        const auto found = std::find(bodies.begin(), bodies.end(), body);
        ASSERT_NE(found, bodies.end()) << "interleaved entry: " << body.left(120).toStdString();
        ++seen[static_cast<size_t>(found - bodies.begin())];
    }
    for (int times : seen)
        EXPECT_EQ(times, count);
}

TEST_F(DiagnosticLogTest, EightThreadsWritingAtOnceLeaveWholeEntries)
{
    constexpr int threads = 8;
    constexpr int entries = 50; // all entries stay below the rotation length
    std::vector<QByteArray> bodies;
    for (int index = 0; index < threads; ++index)
        bodies.push_back(QByteArray(2000, static_cast<char>('a' + index)));
    std::vector<std::thread> writers;
    for (int index = 0; index < threads; ++index)
        writers.emplace_back([this, &bodies, index] {
            for (int entry = 0; entry < entries; ++entry)
                m_log.Write(QStringLiteral("ERROR"), QString::fromLatin1(bodies[static_cast<size_t>(index)]));
        });
    for (std::thread& writer : writers)
        writer.join();

    ExpectWholeEntries(ReadBytes(m_log.Path()), bodies, entries);
}

TEST_F(DiagnosticLogTest, FourProcessesWritingAtOnceLeaveWholeEntries)
{
    constexpr int processes = 4;
    constexpr int entries = 100;
    std::vector<QByteArray> bodies;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int index = 0; index < processes; ++index) {
        // All entries stay below the rotation length.
        bodies.push_back(QByteArray(2000, static_cast<char>('p' + index)));
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(QStringLiteral(VELMOR_PROBE_PATH),
                               {QStringLiteral("log-write"), QStringLiteral("--dir"), m_folder.path(), QStringLiteral("--repeat"),
                                QString::number(entries), QStringLiteral("ERROR"), QString::fromLatin1(bodies.back())});
    }
    for (const auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120'000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    }

    ExpectWholeEntries(ReadBytes(m_log.Path()), bodies, entries);
}

} // namespace
} // namespace velmor
