#include "Diagnostics/CrashReport.h"

#include "common/ProbeRun.h"
#include "fakehttp/FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

class CrashProbeTest : public testing::Test
{
protected:
    QStringList StoredNames() const
    {
        return QDir(m_folder.filePath(QStringLiteral("crashes"))).entryList(QDir::Files, QDir::Name);
    }
    QString LogText() const
    {
        QFile file(m_folder.filePath(QStringLiteral("logs/velmor.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    test::ProbeResult Run(const QString& command, QStringList arguments = {}) const
    {
        return test::RunProbe(QStringList{command, QStringLiteral("--dir"), m_folder.path()} + arguments);
    }

    QTemporaryDir m_folder;
};

TEST_F(CrashProbeTest, AnUncaughtExceptionLeavesOneFatalEntryAndOneReport)
{
    const test::ProbeResult crash = Run(QStringLiteral("crash-throw"),
                                        {QStringLiteral("--version"), QStringLiteral("2.0.1"), QStringLiteral("push to https://ann:pw@host/r.git failed")});
    EXPECT_EQ(crash.ExitCode, -1) << "the process ends by abort";

    const QString log = LogText();
    static const QRegularExpression entry(QStringLiteral(R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.(\d{3})\d{4}\+00:00 \[\d+\] FATAL std::runtime_error: push to https://\*\*\*@host/r\.git failed\n   at )"));
    const QRegularExpressionMatch logged = entry.match(log);
    ASSERT_TRUE(logged.hasMatch()) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(" FATAL ")), 1) << "hooks installed twice record once";

    const QStringList names = StoredNames();
    ASSERT_EQ(names.size(), 1);
    const test::ProbeResult pending = Run(QStringLiteral("crash-pending"));
    ASSERT_EQ(pending.ExitCode, 0) << pending.Error.toStdString();
    const std::optional<CrashReport> report = CrashReport::FromJson(pending.Output.trimmed());
    ASSERT_TRUE(report);
    EXPECT_EQ(names[0], report->OccurredAt->ToDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")) + QLatin1Char('-')
                            + *report->Id + QStringLiteral(".json"));
    EXPECT_EQ(report->AppVersion, QStringLiteral("2.0.1"));
    EXPECT_EQ(report->ExceptionType, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(report->Message, QStringLiteral("push to https://***@host/r.git failed"));
    EXPECT_TRUE(report->Details->startsWith(QStringLiteral("std::runtime_error: push to https://***@host/r.git failed\n   at ")));
    EXPECT_FALSE(report->Details->contains(QStringLiteral("pw@")));

    EXPECT_EQ(Run(QStringLiteral("crash-discard")).ExitCode, 0);
    EXPECT_TRUE(StoredNames().isEmpty());
}

TEST_F(CrashProbeTest, AnUnobservedFailureLeavesOneErrorEntryAndNoFile)
{
    const test::ProbeResult run = Run(QStringLiteral("crash-unobserved"), {QStringLiteral("lost https://tok@host/x")});
    EXPECT_EQ(run.ExitCode, 0) << run.Error.toStdString();

    static const QRegularExpression entry(QStringLiteral(R"(^\S+ \[\d+\] ERROR std::runtime_error: lost https://\*\*\*@host/x\n$)"));
    EXPECT_TRUE(entry.match(LogText()).hasMatch()) << LogText().toStdString();
    EXPECT_FALSE(QDir(m_folder.filePath(QStringLiteral("crashes"))).exists());
}

TEST_F(CrashProbeTest, SendsThroughTheConfiguredServer)
{
    QDir().mkpath(m_folder.filePath(QStringLiteral("crashes")));
    for (const char* id : {"a", "b"}) {
        QFile file(m_folder.filePath(QStringLiteral("crashes/%1.json").arg(QLatin1String(id))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"id":")") + id + "\"}");
    }
    test::FakeHttpServer server;
    for (const auto& [id, status] : {std::pair{"a", 200}, std::pair{"b", 503}}) {
        test::FakeExchange answer;
        answer.Method = "POST";
        answer.Target = "/base/crashes?api-version=2026-11-01";
        answer.BodyContains = {QByteArray(id)};
        answer.Status = status;
        server.Add(answer);
    }

    const test::ProbeResult sent = Run(QStringLiteral("crash-send"), {QStringLiteral("--base"), QStringLiteral("https://crash.velmor.example/base"),
                                                                     QStringLiteral("--server"), server.Url().toString()});

    EXPECT_EQ(sent.ExitCode, 0) << sent.Error.toStdString();
    EXPECT_EQ(sent.Output, "1\n");
    EXPECT_EQ(server.RequestCount(), 2);
    EXPECT_EQ(StoredNames(), QStringList{QStringLiteral("b.json")});
    EXPECT_TRUE(LogText().endsWith(QStringLiteral(" WARN The server answered 503 to crash report b.\n"))) << LogText().toStdString();
}

} // namespace
} // namespace velmor
