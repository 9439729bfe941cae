// The shells with a real updates model: the real window and model, whose update client
// asks the maker's downloads server, a loopback fake standing in for it. The title bar's
// update pill of the macOS and Windows looks, the KDE look's update banner with its
// actions and close button, and the status bar's update slot, per update state.
#include "MainWindowHarness.h"

#include "App/Controls/InfoBar.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Updates/UpdateServerClient.h"
#include "Views/MainWindow.h"
#include "Views/Shell/KdeMenuBar.h"
#include "Views/Shell/KdeShellView.h"
#include "common/Printers.h"
#include "common/SettledUpdateService.h"
#include "common/settle/Settle.h"
#include "fakehttp/MakerServerBench.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <utility>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;
using namespace std::chrono_literals;

// What the downloads server answers to the next check.
enum class Answer {
    Newer,    // 1.5.0, newer than the running 1.4.0
    Same,     // 1.4.0
    Unusable, // an answer without a version: the check fails
};

class ShellUpdatesTest : public testing::Test
{
protected:
    // The window in `look` over a clone's diff, for the build 1.4.0, whose update checks
    // ask the fake server.
    void Open(PlatformStyle look)
    {
        m.reset();
        m = std::make_unique<MainWindowHarness>(look);
        m->UpdateService = std::make_shared<test::SettledUpdateService>(
            std::make_shared<UpdateServerClient>(m_bench.Client(QStringLiteral("downloads-server")), QStringLiteral("linux-x64")));
        m->Build = AppBuild{*ReleaseVersion::TryParse(QStringLiteral("1.4.0")), std::nullopt};
        m->Open(m->NewClone(QStringLiteral("one")));
        m->Window->SetLauncher(UrlLauncher([this](const QUrl& address) {
            m_opened.append(address.toString());
            return true;
        }));
    }

    // Scripts the server's answer to the next check.
    void Serve(Answer answer)
    {
        test::FakeExchange exchange;
        exchange.Target = "/version?api-version=2026-11-01";
        switch (answer) {
        case Answer::Newer:
            exchange.Body = R"({"version": "1.5.0", "releaseNotesUrl": "https://velmor.example/releases/1.5.0",
                               "downloads": {"linux-x64": "https://cdn.velmor.example/velmor-1.5.0-x64.tar.gz"}})";
            break;
        case Answer::Same:
            exchange.Body = R"({"version": "1.4.0"})";
            break;
        case Answer::Unusable:
            exchange.Body = "{}";
            break;
        }
        m_bench.Server().Add(exchange);
    }

    UpdatesViewModel* Updates() const { return m->Model->Updates(); }
    bool Shows(const char* name) const { return m->Named(QString::fromLatin1(name))->isVisible(); }

    // The banner as the user sees it: hidden, or its severity, message and the actions shown.
    QString Banner() const
    {
        if (!Shows("UpdateBannerRow"))
            return QStringLiteral("hidden");
        auto* banner = m->Named<InfoBar>(QStringLiteral("UpdateBanner"));
        QStringList actions;
        for (const char* name : {"UpdateBannerProgress", "UpdateBannerWhatsNew", "UpdateBannerDownload", "UpdateBannerClose"})
            if (Shows(name))
                actions << QString::fromLatin1(name);
        const char* severities[] = {"informational", "success", "warning", "error"};
        return QStringLiteral("%1 \"%2\" [%3]")
            .arg(QString::fromLatin1(severities[static_cast<int>(banner->Severity())]), banner->Message(), actions.join(QStringLiteral(" ")));
    }

    // "Check for Updates…" of the Help menu.
    void CheckFromTheMenu() const
    {
        auto* shell = qobject_cast<KdeShellView*>(m->Window->Shell()->View());
        ASSERT_NE(shell, nullptr);
        QAction* item = shell->MenuBar()->findChild<QAction*>(QStringLiteral("CheckForUpdatesMenuItem"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
    }

    // Runs the clock on by a day after the last check. The hourly ticks go one by one: ticks
    // that a single jump passes would all come due at its end.
    void ADayLater() const
    {
        m->Time->Advance(23h);
        Settle();
        m->Time->Advance(1h);
        Settle();
    }

    void Click(const char* name) const
    {
        QTest::mouseClick(m->Named(QString::fromLatin1(name)), Qt::LeftButton);
        Settle();
    }

    test::MakerServerBench m_bench{TimeProvider::System()};
    std::unique_ptr<MainWindowHarness> m;
    QStringList m_opened;
};

const QString Checking = QStringLiteral(R"(informational "Checking for a newer Velmor…" [UpdateBannerProgress UpdateBannerClose])");
const QString Offered =
    QStringLiteral(R"(informational "Velmor 1.5.0 is available." [UpdateBannerWhatsNew UpdateBannerDownload UpdateBannerClose])");

// The looks that offer an update in their title bar, whose status bar never does.
TEST_F(ShellUpdatesTest, TheTitleBarsUpdatePillShowsOnlyWhileAnUpdateIsOffered)
{
    for (const auto& [look, name] : {std::pair{PlatformStyle::Mac, "UpdatePill"}, std::pair{PlatformStyle::Windows, "UpdateButton"}}) {
        SCOPED_TRACE(name);
        Open(look);
        EXPECT_FALSE(Shows(name)) << "before any check";
        struct Case
        {
            Answer Served;
            bool Pill;
        };
        const Case cases[] = {{Answer::Newer, true}, {Answer::Same, false}, {Answer::Newer, true}, {Answer::Unusable, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.Served));
            Serve(c.Served);
            Updates()->CheckCommand()->Execute();
            EXPECT_FALSE(Shows(name)) << "while checking";
            Settle();
            EXPECT_EQ(Shows(name), c.Pill);
            EXPECT_FALSE(Shows("UpdateSlot"));
            EXPECT_FALSE(Shows("UpdateBadge"));
        }
        EXPECT_EQ(Updates()->State(), UpdateState::Failed);

        Serve(Answer::Newer);
        Updates()->CheckCommand()->Execute();
        Settle();
        auto* pill = m->Named<QPushButton>(QString::fromLatin1(name));
        EXPECT_EQ(pill->text(), QStringLiteral("1.5.0 available"));
        EXPECT_EQ(pill->toolTip(), QStringLiteral("Velmor 1.5.0 is available"));
        Click(name);
        ASSERT_NE(m->Model->SettingsScreen(), nullptr);
        EXPECT_EQ(m->Model->SettingsScreen()->Page(), SettingsPage::Updates);
    }
}

TEST_F(ShellUpdatesTest, TheKdeBannerAndStatusBarFollowACheckFromTheHelpMenu)
{
    Open(PlatformStyle::Kde);
    EXPECT_EQ(Banner(), QStringLiteral("hidden")) << "before any check";
    EXPECT_TRUE(Shows("UpdateSlot"));
    EXPECT_FALSE(Shows("UpdateBadge"));
    struct Case
    {
        Answer Served;
        QString Outcome;
        bool Badge;
    };
    const Case cases[] = {
        {Answer::Newer, Offered, true},
        {Answer::Same, QStringLiteral(R"(success "Velmor 1.4.0 is up to date." [UpdateBannerClose])"), false},
        {Answer::Unusable,
         QStringLiteral(R"(error "Couldn't check for updates. The downloads server answered without a version." [UpdateBannerClose])"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Outcome.toStdString());
        Serve(c.Served);
        CheckFromTheMenu();
        EXPECT_EQ(Banner(), Checking);
        EXPECT_FALSE(Shows("UpdateBadge"));
        Settle();
        EXPECT_EQ(Banner(), c.Outcome);
        EXPECT_EQ(Shows("UpdateBadge"), c.Badge);
        EXPECT_FALSE(m->Model->IsSettingsShown()) << "the banner reports the check";
    }
}

TEST_F(ShellUpdatesTest, TheKdeBannersActionsOpenTheReleasesPages)
{
    Open(PlatformStyle::Kde);
    Serve(Answer::Newer);
    CheckFromTheMenu();
    Settle();
    ASSERT_EQ(Banner(), Offered);
    Click("UpdateBannerWhatsNew");
    Click("UpdateBannerDownload");
    EXPECT_EQ(m_opened, (QStringList{QStringLiteral("https://velmor.example/releases/1.5.0"),
                                     QStringLiteral("https://cdn.velmor.example/velmor-1.5.0-x64.tar.gz")}));
    auto* badge = m->Named<QPushButton>(QStringLiteral("UpdateBadge"));
    EXPECT_EQ(badge->text(), QStringLiteral("\u2191 1.5.0 available"));
    Click("UpdateBadge");
    ASSERT_NE(m->Model->SettingsScreen(), nullptr);
    EXPECT_EQ(m->Model->SettingsScreen()->Page(), SettingsPage::Updates);
}

TEST_F(ShellUpdatesTest, AClosedKdeBannerStaysClosedUntilTheStateChanges)
{
    Open(PlatformStyle::Kde);
    Serve(Answer::Unusable);
    CheckFromTheMenu();
    Settle();
    Click("UpdateBannerClose");
    EXPECT_EQ(Banner(), QStringLiteral("hidden")) << "a closed failure";

    // A daily check that finds an update while none was reported shows the banner again.
    Serve(Answer::Newer);
    m->Time->Advance(UpdatesViewModel::FirstTick);
    Settle();
    EXPECT_EQ(Banner(), Offered);
    Click("UpdateBannerClose");
    EXPECT_EQ(Banner(), QStringLiteral("hidden")) << "a closed offer";
    EXPECT_TRUE(Shows("UpdateBadge")) << "the status bar still offers the update";

    // The next day's check finds the same offer: the banner stays closed.
    Serve(Answer::Newer);
    ADayLater();
    EXPECT_EQ(m_bench.Server().Requests().size(), 3U);
    EXPECT_EQ(Banner(), QStringLiteral("hidden"));

    // A check by hand shows it again.
    Serve(Answer::Newer);
    CheckFromTheMenu();
    EXPECT_EQ(Banner(), Checking);
    Settle();
    EXPECT_EQ(Banner(), Offered);
}

} // namespace
} // namespace velmor
