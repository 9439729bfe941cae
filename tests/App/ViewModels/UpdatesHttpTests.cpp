/*
 * Runs the updates model against the real update client, with a local fake server giving the
 * answers. A test registers an answer for an exact request target, builds a harness around a fresh
 * client, runs the check command to its end and then reads the model's state and texts. Addresses
 * the model opens are collected in the harness's Opened list, in order, so no browser is needed.
 * The answer has to be registered before the check, since the check sends its request straight
 * away.
 */
#include "UpdatesTestSupport.h"

#include "App/Launch/VelmorLinks.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "Foundation/TimeProvider.h"
#include "Updates/UpdateServerClient.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "fakehttp/MakerServerBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::UpdatesHarness;

// The updates model over the real update client and HTTP stack, asking the maker's
// configured server, which a loopback fake stands in for.
class UpdatesHttpTest : public testing::Test
{
protected:
    std::shared_ptr<IUpdateService> Client()
    {
        // The platform name picks the entry under "downloads" in the server's answer, so these
        // tests expect the linux-x64 address whatever machine they run on.
        return std::make_shared<UpdateServerClient>(m_bench.Client(QStringLiteral("downloads-server")), QStringLiteral("linux-x64"));
    }
    void Answer(const char* target, const QByteArray& body)
    {
        test::FakeExchange exchange;
        // The target includes the query, so a request with a missing or extra parameter finds no
        // answer.
        exchange.Target = target;
        exchange.Status = 200;
        exchange.Body = body;
        m_bench.Server().Add(exchange);
    }
    // Runs the check command as the user would, to its end.
    static void CheckByHand(UpdatesViewModel& model)
    {
        // Awaiting ExecuteAsync lets a test read the model right after, with the reply already
        // handled. The static_cast checks nothing, so CheckCommand has to be an AsyncRelayCommand.
        test::Await(static_cast<AsyncRelayCommand*>(model.CheckCommand())->ExecuteAsync({}));
    }

    test::MakerServerBench m_bench{TimeProvider::System()};
};

TEST_F(UpdatesHttpTest, ACheckByHandAsksTheChannelAndOffersTheRelease)
{
    struct Row
    {
        std::optional<UpdateChannel> channel;
        const char* target;
    };
    // With no channel chosen the request must leave the channel parameter out altogether; Beta
    // adds channel=beta.
    for (const Row& row : {Row{std::nullopt, "/version?api-version=2026-11-01"},
                           Row{UpdateChannel::Beta, "/version?api-version=2026-11-01&channel=beta"}}) {
        SCOPED_TRACE(row.target);
        UpdatesHarness harness(QStringLiteral("1.4.0"), [&](AppSettings& s) { s.UpdateChannel = row.channel; }, Client());
        Answer(row.target, R"({"version": "1.5.0", "releasedAt": "2026-11-01T08:15:42+01:00", "notes": ["Faster diffs.", "Fewer crashes."],
                               "releaseNotesUrl": "https://velmor.example/releases/1.5.0",
                               "downloads": {"linux-x64": "https://cdn.velmor.example/velmor-1.5.0-x64.tar.gz",
                                             "linux-arm64": "https://cdn.velmor.example/velmor-1.5.0-arm64.tar.gz"}})");
        UpdatesViewModel& model = *harness.Model;
        // The server outlives each round of the loop, so the second round starts with the first
        // one's request already listed. Comparing with the count before shows that one check sends
        // exactly one request.
        const size_t before = m_bench.Server().Requests().size();
        CheckByHand(model);

        ASSERT_EQ(m_bench.Server().Requests().size(), before + 1);
        const test::FakeRequest request = m_bench.Server().Requests().back();
        EXPECT_EQ(request.Method, QByteArray("GET"));
        EXPECT_EQ(request.Target, QByteArray(row.target));
        EXPECT_TRUE(m_bench.Server().Unmatched().empty());
        EXPECT_EQ(model.State(), UpdateState::Available);
        EXPECT_EQ(model.AvailableTitle(), QStringLiteral("Velmor 1.5.0 is available"));
        EXPECT_EQ(model.AvailableDetail(), QStringLiteral("You have 1.4.0 · released 1 November 2026"));
        EXPECT_EQ(model.Notes(), (QStringList{QStringLiteral("Faster diffs."), QStringLiteral("Fewer crashes.")}));

        test::Await(model.DownloadAsync());
        test::Await(model.OpenReleaseNotesAsync());
        // The x64 address is taken although the answer offers arm64 as well, and the release notes
        // follow because they were opened second.
        EXPECT_EQ(harness.Opened, (QStringList{QStringLiteral("https://cdn.velmor.example/velmor-1.5.0-x64.tar.gz"),
                                               QStringLiteral("https://velmor.example/releases/1.5.0")}));
    }
}

TEST_F(UpdatesHttpTest, AnHttpDownloadAddressFallsBackToTheSitesDownloadPage)
{
    UpdatesHarness harness(QStringLiteral("1.4.0"), {}, Client());
    // Both addresses are plain http. The release itself is still offered, but neither address may
    // be opened: the site's own pages take their place.
    Answer("/version?api-version=2026-11-01", R"({"version": "1.5.0", "releaseNotesUrl": "http://velmor.example/releases/1.5.0",
                                                  "downloads": {"linux-x64": "http://cdn.velmor.example/velmor-1.5.0-x64.tar.gz"}})");
    CheckByHand(*harness.Model);
    ASSERT_TRUE(harness.Model->IsUpdateAvailable());
    test::Await(harness.Model->DownloadAsync());
    test::Await(harness.Model->OpenReleaseNotesAsync());
    EXPECT_EQ(harness.Opened, (QStringList{VelmorLinks::Download().toString(), VelmorLinks::ReleaseNotes().toString()}));
}

TEST_F(UpdatesHttpTest, AServerFailureShowsTheClientsSentence)
{
    UpdatesHarness harness(QStringLiteral("1.4.0"), {}, Client());
    test::FakeExchange exchange;
    exchange.Target = "/version?api-version=2026-11-01";
    exchange.Status = 503;
    m_bench.Server().Add(exchange);
    CheckByHand(*harness.Model);
    EXPECT_EQ(harness.Model->State(), UpdateState::Failed);
    // The banner is a fixed opening followed by the client's own sentence, which names the status
    // code and its standard phrase.
    EXPECT_EQ(harness.Model->BannerText(),
              QStringLiteral("Couldn't check for updates. The downloads server answered 503 Service Unavailable."));
}

} // namespace
} // namespace velmor
