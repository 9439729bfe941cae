/*
 * Runs update checks against a fake HTTP server and compares the release, or the failure sentence,
 * that comes out. In the fixture, the bench owns the server and makes the HTTP clients, so a test
 * queues an exchange before it awaits GetLatestAsync, which then takes that exchange as its
 * answer. A failed check arrives as an UpdateCheckException whose message is the text under test,
 * while a stop requested by the caller arrives as an OperationCanceledException. Two tests do
 * without the fixture: one covers the service that fails each check, the other runs the
 * update-check probe against a server of its own.
 */
#include "fakehttp/MakerServerBench.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Http/HttpRequestException.h"
#include "Updates/NoUpdateService.h"
#include "Updates/UpdateCheckException.h"
#include "Updates/UpdateServerClient.h"

#include "common/Await.h"
#include "common/ProbeRun.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// What a stable check requests when the base address has no path. The stable channel adds no
// channel parameter; only beta does.
constexpr const char* StableTarget = "/version?api-version=2026-11-01";

class UpdateServerClientTest : public testing::Test
{
protected:
    // The runtime is fixed at linux-x64, so a download listed under another key must not end up as
    // the release's DownloadUrl. Clients made by separate calls still share the bench's one
    // server.
    UpdateServerClient Client(const QString& base = QStringLiteral("https://downloads.velmor.example/"))
    {
        return UpdateServerClient(m_bench.Client(QStringLiteral("downloads-server"), base), QStringLiteral("linux-x64"));
    }
    // Queues one exchange for one coming request, so a test that checks four times calls this four
    // times. Without a reason, the phrase in the failure sentence is the usual one for the status:
    // 503 gives "Service Unavailable", while 599 gives nothing.
    void Answer(int status, const QByteArray& body, const QByteArray& target = StableTarget, std::optional<QByteArray> reason = std::nullopt)
    {
        test::FakeExchange exchange;
        exchange.Target = target;
        exchange.Status = status;
        exchange.Reason = std::move(reason);
        exchange.Body = body;
        m_bench.Server().Add(exchange);
    }
    // The failure's message; empty when the check succeeded.
    static QString FailureOf(IUpdateService& service, UpdateChannel channel = UpdateChannel::Stable)
    {
        try {
            test::Await(service.GetLatestAsync(channel, {}));
        } catch (const UpdateCheckException& failure) {
            // Only UpdateCheckException is turned into text. Another exception type leaves this
            // helper and fails the test, so it cannot pass for an empty message.
            return failure.Message();
        }
        return {};
    }

    // GoogleTest builds a new fixture for each test, so queued exchanges and recorded requests do
    // not carry over from one test to the next.
    test::MakerServerBench m_bench{TimeProvider::System()};
};

TEST_F(UpdateServerClientTest, AsksForTheChannelBelowTheConfiguredAddress)
{
    struct Case
    {
        const char* Base;
        UpdateChannel Channel;
        const char* Target;
    };
    // The last base has a path and no trailing slash. Ordinary relative URL resolution would
    // replace "velmor" with "version"; the expected target keeps it, giving /velmor/version.
    const Case cases[] = {
        {"https://downloads.velmor.example/", UpdateChannel::Stable, "/version?api-version=2026-11-01"},
        {"https://downloads.velmor.example/", UpdateChannel::Beta, "/version?api-version=2026-11-01&channel=beta"},
        {"https://downloads.velmor.example/velmor", UpdateChannel::Stable, "/velmor/version?api-version=2026-11-01"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Target);
        Answer(200, R"({"version": "1.5.0"})", entry.Target);
        UpdateServerClient client = Client(QString::fromLatin1(entry.Base));
        const UpdateRelease release = test::Await(client.GetLatestAsync(entry.Channel, {}));
        EXPECT_EQ(release.Version.ToString(), QStringLiteral("1.5.0"));
        // The cases share one server and its list of requests grows with the loop, so the last
        // entry is the one this case just made.
        const test::FakeRequest request = m_bench.Server().Requests().back();
        EXPECT_EQ(request.Target, QByteArray(entry.Target));
        EXPECT_EQ(request.Header("User-Agent"), QByteArray("Velmor/1.2.3"));
    }
}

TEST_F(UpdateServerClientTest, ReadsTheAnswer)
{
    UpdateServerClient client = Client();
    // One answer exercises several conversions: version "1.5" is padded to 1.5.0, the time keeps
    // its +01:00 offset instead of moving to UTC, the upper-case scheme comes out in lower case,
    // the unknown key is ignored, and the download is the one listed for linux-x64.
    Answer(200, R"({"version": "1.5", "releasedAt": "2026-11-01T08:15:42+01:00", "notes": ["Faster.", "Fixed."],
                    "releaseNotesUrl": "HTTPS://velmor.example/notes", "unknown": 1,
                    "downloads": {"linux-x64": "https://velmor.example/x64.tar.gz", "linux-arm64": "https://velmor.example/arm.tar.gz"}})");
    const UpdateRelease full = test::Await(client.GetLatestAsync(UpdateChannel::Stable, {}));
    EXPECT_EQ(full.ToString(), QStringLiteral("UpdateRelease { Version = 1.5.0, ReleasedAt = 2026-11-01T08:15:42.0000000+01:00, "
                                              "Notes = [Faster., Fixed.], DownloadUrl = https://velmor.example/x64.tar.gz, "
                                              "ReleaseNotesUrl = https://velmor.example/notes }"));

    struct Case
    {
        const char* Body;
        const char* Text;
    };
    // Optional parts that are absent or unusable come out empty and the check still succeeds. In
    // the second case "Linux-X64" does not match linux-x64, because the key is compared with its
    // case, the relative "/notes" is dropped, and null notes count as none. In the third both
    // links are dropped for using http rather than https.
    const Case cases[] = {
        {R"({"version": "1.5.0"})", "UpdateRelease { Version = 1.5.0, ReleasedAt = , Notes = [], DownloadUrl = , ReleaseNotesUrl =  }"},
        {R"({"version": "2.0.0-beta", "downloads": {"win-x64": "https://velmor.example/w.zip", "Linux-X64": "https://velmor.example/l"},
             "releaseNotesUrl": "/notes", "notes": null})",
         "UpdateRelease { Version = 2.0.0-beta, ReleasedAt = , Notes = [], DownloadUrl = , ReleaseNotesUrl =  }"},
        {R"({"version": "2.0.0", "downloads": {"linux-x64": "http://velmor.example/l"}, "releaseNotesUrl": "http://velmor.example/n"})",
         "UpdateRelease { Version = 2.0.0, ReleasedAt = , Notes = [], DownloadUrl = , ReleaseNotesUrl =  }"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Body);
        Answer(200, entry.Body);
        EXPECT_EQ(test::Await(client.GetLatestAsync(UpdateChannel::Stable, {})).ToString(), QString::fromUtf8(entry.Text));
    }
}

TEST_F(UpdateServerClientTest, ReleasesCompareTheirNotesByIdentity)
{
    UpdateServerClient client = Client();
    // Queues bare, noted, bare, noted. The four checks below ask for the same target and get the
    // answers in that order, so changing either order would pair the wrong releases.
    for (int index = 0; index < 2; ++index) {
        Answer(200, R"({"version": "1.5.0"})");
        Answer(200, R"({"version": "1.5.0", "notes": ["a"]})");
    }
    const UpdateRelease bare1 = test::Await(client.GetLatestAsync(UpdateChannel::Stable, {}));
    const UpdateRelease noted1 = test::Await(client.GetLatestAsync(UpdateChannel::Stable, {}));
    const UpdateRelease bare2 = test::Await(client.GetLatestAsync(UpdateChannel::Stable, {}));
    const UpdateRelease noted2 = test::Await(client.GetLatestAsync(UpdateChannel::Stable, {}));
    // Releases without notes are equal even though they come from separate answers. With notes,
    // equal text is not enough: both hold "a", yet they differ, and a noted release equals only
    // itself or one sharing its list.
    EXPECT_EQ(bare1, bare2);
    EXPECT_NE(noted1, noted2);
    EXPECT_EQ(noted1, noted1);
}

TEST_F(UpdateServerClientTest, TurnsFailuresIntoSentences)
{
    struct Case
    {
        int Status;
        std::optional<QByteArray> Reason;
        const char* Body;
        const char* Message;
    };
    // Three kinds of failure, three sentences. A status other than success is quoted with its
    // reason. Readable JSON without a usable version, such as null, {}, a capitalised "Version"
    // key or the text "v1.5", counts as having no version. Anything of the wrong shape, such as an
    // array at the top, a number as version or a date that does not parse, makes the whole answer
    // unreadable, even when the version itself is good.
    const Case cases[] = {
        {503, std::nullopt, "", "The downloads server answered 503 Service Unavailable."},
        {404, QByteArray("Nothing Here"), "", "The downloads server answered 404 Nothing Here."},
        {599, std::nullopt, "", "The downloads server answered 599 ."},
        {200, std::nullopt, "null", "The downloads server answered without a version."},
        {200, std::nullopt, "{}", "The downloads server answered without a version."},
        {200, std::nullopt, R"({"Version": "1.5.0"})", "The downloads server answered without a version."},
        {200, std::nullopt, R"({"version": "v1.5"})", "The downloads server answered without a version."},
        {200, std::nullopt, "not json", "The downloads server's answer could not be read."},
        {200, std::nullopt, "[]", "The downloads server's answer could not be read."},
        {200, std::nullopt, R"({"version": 1})", "The downloads server's answer could not be read."},
        {200, std::nullopt, R"({"version": "1.5.0", "releasedAt": "yesterday"})", "The downloads server's answer could not be read."},
        {200, std::nullopt, R"({"version": "1.5.0", "notes": "one"})", "The downloads server's answer could not be read."},
        {200, std::nullopt, R"({"version": "1.5.0", "notes": [1]})", "The downloads server's answer could not be read."},
        {200, std::nullopt, R"({"version": "1.5.0", "downloads": {"linux-x64": "https://a b"}})",
         "The downloads server's answer could not be read."},
        {200, std::nullopt, R"({"version": "1.5.0", "releaseNotesUrl": 7})", "The downloads server's answer could not be read."},
    };
    // One client serves all the cases, so a failed check must leave it able to make the next one.
    UpdateServerClient client = Client();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Body);
        SCOPED_TRACE(entry.Status);
        Answer(entry.Status, entry.Body, StableTarget, entry.Reason);
        EXPECT_EQ(FailureOf(client), QString::fromUtf8(entry.Message));
    }
}

TEST_F(UpdateServerClientTest, ReportsAServerThatCannotBeReachedOrDoesNotAnswerInTime)
{
    test::FakeExchange hang;
    // The request gets no answer, so only the 300 ms timeout set below can end this check.
    hang.Fault = test::FakeFault::Hang;
    hang.Target = StableTarget;
    m_bench.Server().Add(hang);
    HttpClientOptions options = HttpClientOptions::MakerServer(QUrl(QStringLiteral("https://downloads.velmor.example/")), QStringLiteral("1"));
    options.Timeout = std::chrono::milliseconds(300);
    // Connections for the bench's host go to the fake server's port, which lets the options keep
    // the public https address. The factory is built by hand here because the test needs its own
    // timeout and, further down, its own port.
    HostRedirect redirect;
    redirect.AddHost(QString::fromLatin1(test::MakerServerBench::Host), m_bench.Server().Port());
    HttpClientFactory factory(TimeProvider::System(), redirect);
    factory.AddClient(QStringLiteral("short"), options);
    UpdateServerClient slow(factory.CreateClient(QStringLiteral("short")), QStringLiteral("linux-x64"));
    EXPECT_EQ(FailureOf(slow), QStringLiteral("The downloads server did not answer in time."));

    quint16 closedPort = 0;
    {
        // The server exists only to be given a free port. It is destroyed at the closing brace,
        // after which nothing listens there and a connection is refused.
        test::FakeHttpServer gone;
        closedPort = gone.Port();
    }
    HostRedirect nowhere;
    nowhere.AddHost(QString::fromLatin1(test::MakerServerBench::Host), closedPort);
    HttpClientFactory unreachable(TimeProvider::System(), nowhere);
    unreachable.AddClient(QStringLiteral("gone"), options);
    UpdateServerClient missing(unreachable.CreateClient(QStringLiteral("gone")), QStringLiteral("linux-x64"));
    // Only the beginning is compared, since the rest carries the network's own error text. The
    // streamed FailureOf runs a second check, but only if the expectation has failed.
    EXPECT_TRUE(FailureOf(missing).startsWith(QStringLiteral("The downloads server could not be reached: "))) << FailureOf(missing).toStdString();
}

TEST_F(UpdateServerClientTest, TheCallersCancellationIsNotAFailedCheck)
{
    test::FakeExchange hang;
    hang.Fault = test::FakeFault::Hang;
    hang.Target = StableTarget;
    m_bench.Server().Add(hang);
    UpdateServerClient client = Client();
    std::stop_source stop;
    // The task is kept rather than awaited, so the check is already under way while the test
    // thread goes on to request the stop.
    auto task = client.GetLatestAsync(UpdateChannel::Stable, stop.get_token());
    // Waiting for the request to arrive makes sure the stop hits a check in flight. Without it,
    // the test could cancel before anything was sent and miss the case it is about.
    ASSERT_TRUE(m_bench.Server().WaitForRequests(1));
    stop.request_stop();
    // The type matters: a cancelled check must not surface as an UpdateCheckException, which
    // callers would show as a failure.
    EXPECT_THROW(test::Await(std::move(task)), OperationCanceledException);
}

TEST(NoUpdateServiceTest, FailsEveryCheckWithASentence)
{
    for (UpdateChannel channel : {UpdateChannel::Stable, UpdateChannel::Beta}) {
        try {
            test::Await(NoUpdateService::Instance().GetLatestAsync(channel, {}));
            // Reached only if the check returned a release instead of throwing.
            ADD_FAILURE();
        } catch (const UpdateCheckException& failure) {
            EXPECT_EQ(failure.Message(), QStringLiteral("This copy of Velmor has nowhere to look for updates."));
            // No request lies behind this failure, so there is no underlying exception to carry
            // along.
            EXPECT_FALSE(failure.Inner());
        }
    }
}

TEST(UpdateCheckProbeTest, PrintsTheReleaseOrTheSentence)
{
    test::FakeHttpServer server;
    test::FakeExchange beta;
    beta.Target = "/version?api-version=2026-11-01&channel=beta";
    beta.Body = R"({"version": "3.0.0-beta", "downloads": {"linux-arm64": "https://velmor.example/a"}})";
    server.Add(beta);
    // The base keeps the public address while the server option names the fake server that really
    // answers. The base has no trailing slash here and the target is still /version.
    const QStringList common = {QStringLiteral("update-check"), QStringLiteral("--base"), QStringLiteral("https://downloads.velmor.example"),
                                QStringLiteral("--server"), server.Url().toString()};

    // "Beta" on the command line has to become channel=beta in the query to match the queued
    // target, and the runtime option selects the linux-arm64 download.
    const test::ProbeResult found = test::RunProbe(common + QStringList{QStringLiteral("--channel"), QStringLiteral("Beta"),
                                                                        QStringLiteral("--runtime"), QStringLiteral("linux-arm64")});
    EXPECT_EQ(found.ExitCode, 0) << found.Error.toStdString();
    EXPECT_EQ(found.Output, "UpdateRelease { Version = 3.0.0-beta, ReleasedAt = , Notes = [], DownloadUrl = https://velmor.example/a, "
                            "ReleaseNotesUrl =  }\n");

    // The single exchange was for the beta request above, so this one, without a channel, finds
    // nothing queued and gets the fake server's 599. The sentence goes to the error output and the
    // exit code is 1.
    const test::ProbeResult missing = test::RunProbe(common);
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Error, QStringLiteral("The downloads server answered 599 .\n"));
}

} // namespace
} // namespace velmor
