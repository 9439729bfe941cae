// The real window's side of the setup wizard: shown after the first tab at a first run and
// when the settings ask for it, owned by the window, and its answer handed to the model.
#include "MainWindowHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/Launch/VelmorLinks.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Views/MainWindow.h"
#include "Views/SetupWindow.h"
#include "common/settle/Settle.h"

#include <QPushButton>
#include <QTest>

namespace velmor {
namespace {

using test::Settle;

// Checks the setup wizard from the outside, over a window opened on a fresh clone with or without
// the offer of setup. The tests find the wizard as a child of that window, leave it through its
// own controls, settle, and look again. What the answer did is read from the model and from the
// stored settings, whose completion time tells that setup is done.
class MainWindowSetupTest : public testing::Test
{
protected:
    // As a bare `velmor` inside a clone starts.
    void OpenFirstRun(bool offersSetup = true)
    {
        LaunchOptions launch;
        launch.RepositoryPath = m.NewClone(QStringLiteral("clone"));
        launch.OfferSetup = offersSetup;
        m.Open(launch);
    }
    // Null while no wizard exists. Ask again after each close, since a pointer kept from before
    // then points to a deleted window.
    SetupWindow* Wizard() const { return m.Window->findChild<SetupWindow*>(); }
    bool Stamped() const
    {
        // Reads through a store of its own on the harness's data folder, so the answer rests on
        // what was written there and not on settings the window holds in memory.
        const std::optional<AppSettings> stored = JsonSettingsStore(m.Data.path()).File().Read();
        return stored && stored->SetupCompletedAt.has_value();
    }

    test::MainWindowHarness m;
};

TEST_F(MainWindowSetupTest, AFirstRunShowsTheWizardOverTheWindowAfterTheFirstTab)
{
    OpenFirstRun();
    ASSERT_NE(m.Model->ActiveDocument(), nullptr);
    SetupWindow* wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(wizard->isModal());
    EXPECT_EQ(wizard->parentWidget(), m.Window.get());
    EXPECT_EQ(wizard->size(), SetupWindow::DefaultSize);
    EXPECT_NE(qobject_cast<SetupViewModel*>(DataContext(wizard)), nullptr);
    // Showing the wizard must not count as completing it; the time is stored only once the user
    // leaves it.
    EXPECT_FALSE(Stamped());
}

// The ways to leave the wizard. Each value runs as its own test case, so a new one needs a branch
// in the test's switch, a place in the Values list and a name.
enum class WayOut
{
    TitleBar,
    Skip,
    OpenInbox,
};

class MainWindowSetupAnswerTest : public MainWindowSetupTest, public testing::WithParamInterface<WayOut>
{
};

// Each way out records the setup once and leaves the window open; only "Open inbox" shows
// the inbox.
TEST_P(MainWindowSetupAnswerTest, TheWizardsAnswerReachesTheModel)
{
    OpenFirstRun();
    SetupWindow* wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    switch (GetParam()) {
    case WayOut::TitleBar:
        wizard->close();
        break;
    case WayOut::Skip:
        QTest::mouseClick(wizard->findChild<QWidget*>(QStringLiteral("SkipSetupButton")), Qt::LeftButton);
        break;
    case WayOut::OpenInbox:
        // Goes straight to the step on which the primary button opens the inbox. Settling before
        // the click lets that page come up first.
        qobject_cast<SetupViewModel*>(DataContext(wizard))->GoTo(7);
        Settle();
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("PrimaryButton")), Qt::LeftButton);
        break;
    }
    Settle();
    // The local pointer may not be used from here on, as the wizard has been deleted; only the
    // lookup is valid.
    EXPECT_EQ(Wizard(), nullptr) << "the wizard's window is gone with its model";
    EXPECT_TRUE(Stamped());
    EXPECT_TRUE(m.Window->isVisible());
    EXPECT_EQ(m.Model->IsInboxShown(), GetParam() == WayOut::OpenInbox);
}

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowSetupAnswerTest, testing::Values(WayOut::TitleBar, WayOut::Skip, WayOut::OpenInbox),
                         [](const testing::TestParamInfo<WayOut>& info) {
                             switch (info.param) {
                             case WayOut::TitleBar:
                                 return "TitleBar";
                             case WayOut::Skip:
                                 return "Skip";
                             case WayOut::OpenInbox:
                                 // Leaves the switch for the return below it, so that each path
                                 // returns a name while the switch still lists every value.
                                 break;
                             }
                             return "OpenInbox";
                         });

TEST_F(MainWindowSetupTest, WithoutTheOfferNoWizardShowsUntilTheSettingsAskForOne)
{
    OpenFirstRun(false);
    ASSERT_NE(m.Model->ActiveDocument(), nullptr);
    EXPECT_EQ(Wizard(), nullptr);

    // Emitting the model's signal stands in for the settings page. The wizard is looked up with no
    // settling in between, so the window has to react within the emit itself.
    emit m.Model->SetupRequested();
    SetupWindow* wizard = Wizard();
    ASSERT_NE(wizard, nullptr) << "shown at once, without waiting";
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->parentWidget(), m.Window.get());
    wizard->close();
    Settle();
    EXPECT_EQ(Wizard(), nullptr);
    EXPECT_TRUE(Stamped());
}

// The wizard opens its privacy statement through the window's launcher, which opens only
// https addresses.
TEST_F(MainWindowSetupTest, TheWizardOpensItsPrivacyStatementThroughTheWindowsLauncher)
{
    OpenFirstRun(false);
    QList<QUrl> opened;
    // Records the address and reports success, so that no browser opens during the test.
    m.Window->SetLauncher(UrlLauncher([&opened](const QUrl& address) {
        opened.append(address);
        return true;
    }));
    emit m.Model->SetupRequested();
    SetupWindow* wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    // The step that holds the privacy link; it has to be up before the link can be clicked.
    qobject_cast<SetupViewModel*>(DataContext(wizard))->GoTo(6);
    Settle();
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("PrivacyLink")), Qt::LeftButton);
    Settle();
    // Compares the whole list, so a second opening from the same click would fail as well.
    EXPECT_EQ(opened, QList<QUrl>({VelmorLinks::Privacy()}));
    wizard->close();
    Settle();
}

} // namespace
} // namespace velmor
