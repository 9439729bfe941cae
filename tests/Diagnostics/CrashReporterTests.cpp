#include "Diagnostics/CrashReporter.h"
#include "Diagnostics/MakerServer.h"
#include "fakehttp/MakerServerBench.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/Detach.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/VelmorException.h"

#include "common/Await.h"

#include "Diagnostics/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

std::exception_ptr Failure(const char* message)
{
    return std::make_exception_ptr(std::runtime_error(message));
}

// 2026-11-01T08:15:42.123Z
constexpr std::int64_t RecordedTicks = 1'793'520'942LL * 10'000'000 + 1'230'000;

class CrashReporterTest : public testing::Test
{
protected:
    CrashReporterTest()
    {
        m_options.Directory = m_folder.path();
        m_options.AppVersion = QStringLiteral("1.2.3");
    }

    CrashReporter& Reporter()
    {
        if (!m_reporter)
            m_reporter = std::make_unique<CrashReporter>(m_bench.Client(QStringLiteral("crash-reports")), m_options, m_time,
                                                         QStringLiteral("linux-x64"));
        return *m_reporter;
    }
    QStringList StoredNames() const
    {
        return QDir(m_folder.filePath(QStringLiteral("crashes"))).entryList(QDir::Files, QDir::Name);
    }
    QByteArray LogText() const { return ReadBytes(m_folder.filePath(QStringLiteral("logs/velmor.log"))); }
    void Store(const QString& name, const QByteArray& content) const
    {
        ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("crashes"))));
        WriteBytes(m_folder.filePath(QStringLiteral("crashes/") + name), content);
    }

    QTemporaryDir m_folder;
    ManualTimeProvider m_time{TimePoint::FromUtcTicks(RecordedTicks)};
    test::MakerServerBench m_bench{TimeProvider::System()};
    DiagnosticsOptions m_options;
    std::unique_ptr<CrashReporter> m_reporter;
};

TEST_F(CrashReporterTest, AFatalFailureIsLoggedAndStoredUnderItsTimeAndId)
{
    Reporter().Record(Failure("clone of https://ann:s3cret@host/r.git failed"), true, QStringLiteral("   at frame"));

    const QStringList names = StoredNames();
    ASSERT_EQ(names.size(), 1);
    const QRegularExpressionMatch name = QRegularExpression(QStringLiteral(R"(^20261101T081542123-([0-9a-f]{32})\.json$)")).match(names[0]);
    ASSERT_TRUE(name.hasMatch()) << names[0].toStdString();
    const QByteArray expected = R"({"id":")" + name.captured(1).toLatin1()
                                + R"(","occurredAt":"2026-11-01T08:15:42.123+00:00","appVersion":"1.2.3","runtime":"linux-x64",)"
                                + R"("operatingSystem":")" + PlatformIdentity::OperatingSystem().toUtf8()
                                + R"(","exceptionType":"std::runtime_error","message":"clone of https://***@host/r.git failed",)"
                                + R"("details":"std::runtime_error: clone of https://***@host/r.git failed\n   at frame"})";
    EXPECT_EQ(ReadBytes(Reporter().CrashesFolder() + QLatin1Char('/') + names[0]), expected);
    EXPECT_TRUE(LogText().endsWith(" FATAL std::runtime_error: clone of https://***@host/r.git failed\n   at frame\n")) << LogText().toStdString();
    EXPECT_EQ(LogText().count('\n'), 2);
}

TEST_F(CrashReporterTest, DescribesNestedFailuresAndThrownObjectsThatAreNotExceptions)
{
    struct Case
    {
        std::exception_ptr Failure;
        const char* Type;
        const char* Details;
    };
    std::exception_ptr nested;
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            std::throw_with_nested(VelmorException(QStringLiteral("Outer failed.")));
        }
    } catch (...) {
        nested = std::current_exception();
    }
    const Case cases[] = {
        {nested, "std::_Nested_exception<velmor::VelmorException>",
         "std::_Nested_exception<velmor::VelmorException>: Outer failed.\n ---> std::runtime_error: inner"},
        {std::make_exception_ptr(42), "velmor::InvalidOperationException",
         "velmor::InvalidOperationException: A non-exception was thrown: int"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Type);
        QTemporaryDir folder;
        m_options.Directory = folder.path();
        CrashReporter reporter(m_bench.Client(QStringLiteral("crash-reports")), m_options, m_time, QStringLiteral("linux-x64"));
        reporter.Record(entry.Failure, true);
        const std::vector<CrashReport> pending = reporter.Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].ExceptionType, QString::fromUtf8(entry.Type));
        EXPECT_EQ(pending[0].Details, QString::fromUtf8(entry.Details));
    }
}

TEST_F(CrashReporterTest, AnUnobservedFailureIsLoggedAsAnErrorWithoutAFile)
{
    Reporter().RecordUnhandledExceptions();
    ReportUnobservedFailure(Failure("token https://ghp_abc@github.com refused"));

    EXPECT_TRUE(StoredNames().isEmpty());
    EXPECT_TRUE(LogText().endsWith(" ERROR std::runtime_error: token https://***@github.com refused\n")) << LogText().toStdString();
    m_reporter.reset();
    // The handler goes with the reporter.
    ReportUnobservedFailure(Failure("after"));
    EXPECT_FALSE(LogText().contains("after"));
}

TEST_F(CrashReporterTest, KeepsTheNewestTwentyReports)
{
    Store(QStringLiteral("00000000T000000000-foreign.json"), "{}");
    for (int index = 0; index < 20; ++index) {
        Reporter().Record(Failure("boom"), true);
        m_time.Advance(std::chrono::milliseconds(1));
    }
    const QStringList names = StoredNames();
    ASSERT_EQ(names.size(), 20);
    EXPECT_TRUE(names.front().startsWith(QStringLiteral("20261101T081542123-")));
    EXPECT_TRUE(names.back().startsWith(QStringLiteral("20261101T081542142-")));
}

TEST_F(CrashReporterTest, ReadingDeletesFilesThatAreNotReports)
{
    Store(QStringLiteral("1-null.json"), "null");
    Store(QStringLiteral("2-array.json"), "[]");
    Store(QStringLiteral("3-broken.json"), R"({"id": "x")");
    Store(QStringLiteral("4-wrong-type.json"), R"({"id": 5})");
    Store(QStringLiteral("5-empty.json"), R"({"unknown": true})");
    Store(QStringLiteral("6-full.json"), R"({"id":"abc","occurredAt":"2026-11-01T08:15:42+00:00","message":"m"})");
    Store(QStringLiteral("7-other.txt"), "not a report");

    const std::vector<CrashReport> pending = Reporter().Pending();

    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0], CrashReport{});
    EXPECT_EQ(pending[1].Id, QStringLiteral("abc"));
    EXPECT_EQ(pending[1].Message, QStringLiteral("m"));
    EXPECT_EQ(StoredNames(), (QStringList{QStringLiteral("5-empty.json"), QStringLiteral("6-full.json"), QStringLiteral("7-other.txt")}));

    Reporter().DiscardPending();
    EXPECT_EQ(StoredNames(), QStringList{QStringLiteral("7-other.txt")});
}

TEST_F(CrashReporterTest, SendsEachReportAsItsStoredJson)
{
    Reporter().Record(Failure("boom"), true);
    const QString path = Reporter().CrashesFolder() + QLatin1Char('/') + StoredNames().value(0);
    const QByteArray stored = ReadBytes(path);
    test::FakeExchange accepted;
    accepted.Method = "POST";
    accepted.Target = "/crashes?api-version=2026-11-01";
    accepted.Status = 201;
    m_bench.Server().Add(accepted);

    EXPECT_EQ(test::Await(Reporter().SendPendingAsync({})), 1);

    ASSERT_EQ(m_bench.Server().RequestCount(), 1);
    const test::FakeRequest request = m_bench.Server().Requests()[0];
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/crashes?api-version=2026-11-01");
    EXPECT_EQ(request.Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(request.Header("User-Agent"), QByteArray("Velmor/1.2.3"));
    EXPECT_EQ(request.Header("Host"), QByteArray(test::MakerServerBench::Host));
    EXPECT_EQ(request.Body, stored);
    EXPECT_TRUE(StoredNames().isEmpty());
}

TEST_F(CrashReporterTest, FinalAnswersDeleteAndTransientOnesStopTheSending)
{
    struct Case
    {
        int Status;
        bool Deleted;
        int Counted;
    };
    const Case cases[] = {
        {200, true, 1}, {201, true, 1}, {204, true, 1}, {304, true, 0}, {400, true, 0}, {404, true, 0},
        {408, false, 0}, {429, false, 0}, {500, false, 0}, {503, false, 0}, {600, false, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Status);
        QTemporaryDir folder;
        m_options.Directory = folder.path();
        test::MakerServerBench bench(TimeProvider::System());
        CrashReporter reporter(bench.Client(QStringLiteral("crash-reports")), m_options, m_time, QStringLiteral("linux-x64"));
        reporter.Record(Failure("boom"), true);
        const QString id = *reporter.Pending().at(0).Id;
        test::FakeExchange answer;
        answer.Method = "POST";
        answer.Target = "/crashes?api-version=2026-11-01";
        answer.Status = entry.Status;
        bench.Server().Add(answer);

        EXPECT_EQ(test::Await(reporter.SendPendingAsync({})), entry.Counted);

        EXPECT_EQ(reporter.Pending().empty(), entry.Deleted);
        const QByteArray log = ReadBytes(folder.filePath(QStringLiteral("logs/velmor.log")));
        const QByteArray warning = " WARN The server answered " + QByteArray::number(entry.Status) + " to crash report " + id.toLatin1() + ".\n";
        EXPECT_EQ(log.endsWith(warning), !entry.Deleted) << log.toStdString();
    }
}

TEST_F(CrashReporterTest, StopsAtTheFirstTransientAnswerAndKeepsTheRest)
{
    Store(QStringLiteral("1.json"), R"({"id":"first"})");
    Store(QStringLiteral("2.json"), R"({"id":"second"})");
    Store(QStringLiteral("3.json"), R"({"message":"no id"})");
    for (const auto& [id, status] : {std::pair{"first", 200}, std::pair{"second", 503}}) {
        test::FakeExchange answer;
        answer.Method = "POST";
        answer.Target = "/crashes?api-version=2026-11-01";
        answer.BodyContains = {QByteArray(id)};
        answer.Status = status;
        m_bench.Server().Add(answer);
    }

    EXPECT_EQ(test::Await(Reporter().SendPendingAsync({})), 1);

    EXPECT_EQ(m_bench.Server().RequestCount(), 2);
    EXPECT_EQ(StoredNames(), (QStringList{QStringLiteral("2.json"), QStringLiteral("3.json")}));
    EXPECT_EQ(LogText().count(" WARN "), 1);
    EXPECT_TRUE(LogText().endsWith(" WARN The server answered 503 to crash report second.\n")) << LogText().toStdString();
}

TEST_F(CrashReporterTest, ANetworkFailureIsOneWarningAndAMissingFolderSendsNothing)
{
    EXPECT_EQ(test::Await(Reporter().SendPendingAsync({})), 0);
    EXPECT_EQ(m_bench.Server().RequestCount(), 0);

    Store(QStringLiteral("1.json"), R"({"message":"no id"})");
    test::FakeExchange closed;
    closed.Method = "POST";
    closed.Target = "/crashes?api-version=2026-11-01";
    closed.Fault = test::FakeFault::Close;
    closed.Times = std::nullopt;
    m_bench.Server().Add(closed);

    EXPECT_EQ(test::Await(Reporter().SendPendingAsync({})), 0);

    EXPECT_EQ(StoredNames(), QStringList{QStringLiteral("1.json")});
    EXPECT_EQ(LogText().count('\n'), 1);
    EXPECT_TRUE(LogText().contains(" WARN Could not send crash report : ")) << LogText().toStdString();
}

TEST(MakerServerTest, RefusesAServerAddressThatIsNotHttps)
{
    ManualTimeProvider time;
    HttpClientFactory factory(time);
    for (const char* address : {"http://downloads.velmor.example/", "ftp://x/", "downloads.velmor.example", ""}) {
        try {
            MakerServer::RegisterClient(factory, QStringLiteral("crash-reports"), QUrl(QString::fromLatin1(address)), QStringLiteral("1"));
            ADD_FAILURE() << address;
        } catch (const ArgumentException& failure) {
            EXPECT_EQ(failure.Message(), QStringLiteral("The server address %1 is not an https address.").arg(QString::fromLatin1(address)));
        }
    }
    EXPECT_FALSE(factory.HasClient(QStringLiteral("crash-reports")));
}

} // namespace
} // namespace velmor
