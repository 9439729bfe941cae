// `velmor-probe vm --updates` and `ui --about --server`: the updates model of a window made from the container
// `velmor` builds (settings in the temporary HOME's data folder), asking a loopback server
// in place of the configured one.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"
#include "fakehttp/FakeHttpServer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Gives each test its own temporary HOME and its own server, so settings and request counts never
// carry over from one test to the next.
class UpdatesProbe : public testing::Test
{
protected:
    QString Settings() const
    {
        QFile file(m_repository.Home() + QStringLiteral("/.config/Orbesk/Velmor/settings.json"));
        // A file that can't be opened reads as an empty string, so a test that looks for a setting
        // fails on its check with nothing to show.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void Answer(const char* target, const QByteArray& body)
    {
        test::FakeExchange exchange;
        exchange.Target = target;
        exchange.Body = body;
        m_server.Add(exchange);
    }

    test::TestRepository m_repository; // the temporary HOME
    test::FakeHttpServer m_server;
};

TEST_F(UpdatesProbe, TheDailyCheckOffersTheReleaseAndTheChannelAsksAgain)
{
    // The download address is plain http, which is why DownloadCommand is expected to open the
    // site's download page instead.
    Answer("/version?api-version=2026-11-01",
           R"({"version": "1.5.0", "releasedAt": "2026-11-01T08:15:42+01:00", "notes": ["Faster diffs."],
               "downloads": {"linux-x64": "http://cdn.velmor.example/velmor.tar.gz"}})");
    // The beta channel has the version that is already installed, 1.4.0, so the second answer must
    // read as up to date.
    Answer("/version?api-version=2026-11-01&channel=beta", R"({"version": "1.4.0"})");
    // The clock moves only by the advance lines. After 9 seconds nothing has been asked; one more
    // second makes 10 and the automatic check runs. Choosing the other channel drops the offer of
    // 1.5.0, and the check by hand then reports on the new channel.
    const QByteArray script = "get StatusText\nadvance 9s\nget StatusText\nadvance 1s\nget StatusText\nget AvailableDetail\n"
                              "get Notes[0]\nget BadgeText\nrun DownloadCommand\nset ChannelIndex 1\nget StatusText\n"
                              "run CheckCommand\nget BannerText\nget LastCheckedText\n";
    const test::ProbeResult result =
        test::RunProbe(test::ProbeWords({"vm", "--updates", "--server"}) + QStringList{m_server.Url().toString()}, script);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("StatusText = \"Not checked yet\"\n"
                                                               "StatusText = \"Not checked yet\"\n"
                                                               "StatusText = \"Velmor 1.5.0 is available\"\n"
                                                               "AvailableDetail = \"You have 1.4.0 · released 1 November 2026\"\n"
                                                               "Notes[0] = \"Faster diffs.\"\n"
                                                               "BadgeText = \"1.5.0 available\"\n"
                                                               "open https://velmor.example/download\n"
                                                               "StatusText = \"Last checked today at 00:00\"\n"
                                                               "BannerText = \"Velmor 1.4.0 is up to date.\"\n"
                                                               "LastCheckedText = \"Last checked today at 00:00\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
    // Two requests for the whole script: the automatic check and a single one for the beta
    // channel.
    EXPECT_EQ(m_server.RequestCount(), 2);
    // Read from disk after the probe has ended, which shows that the chosen channel was saved and
    // not just held in memory.
    const QString settings = Settings();
    EXPECT_TRUE(settings.contains(QStringLiteral("\"updateChannel\": \"Beta\""))) << settings.toStdString();
}

TEST_F(UpdatesProbe, WithoutAServerACheckSaysSoAndADevelopmentBuildWaitsForTheUser)
{
    // The clock goes 120 minutes on, far past the 10 seconds after which a release build checks by
    // itself, and the status must still say that nothing was checked. Only the check by hand gives
    // an error, which the banner repeats after its own opening words.
    const QByteArray script = "get AutomaticCheckDescription\nadvance 120m\nget StatusText\nrun CheckCommand\nget Error\nget BannerText\n";
    // No --server is passed, so the check has nowhere to ask, and the -dev version makes this a
    // development build.
    const test::ProbeResult result = test::RunProbe(test::ProbeWords({"vm", "--updates", "--version", "2.0.0-dev+abc1234"}), script);
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("AutomaticCheckDescription = \"Off for development builds: check by hand\"\n"
                             "StatusText = \"Not checked yet\"\n"
                             "Error = \"This copy of Velmor has nowhere to look for updates.\"\n"
                             "BannerText = \"Couldn't check for updates. This copy of Velmor has nowhere to look for updates.\"\n"));
}

TEST_F(UpdatesProbe, TheAboutWindowOffersWhatTheServerAnnounces)
{
    // The answer names no downloads at all, so the About window's button has to open the site's
    // download page.
    Answer("/version?api-version=2026-11-01", R"({"version": "1.5.0"})");
    // --server comes last among the words because the address appended after them is its value.
    const test::ProbeResult result =
        test::RunProbe(test::ProbeWords({"ui", "--about", "--look", "mac", "--server"}) + QStringList{m_server.Url().toString()},
                       "advance 10s\nget StatusText\nclick AboutDownloadButton\n");
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("StatusText = \"Velmor 1.5.0 is available\"\nopen https://velmor.example/download\n"));
}

} // namespace
} // namespace velmor
