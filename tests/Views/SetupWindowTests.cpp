// The setup window's frame over the real wizard: the step texts and buttons, the step list,
// Enter and the results.
#include "SetupWindowHarness.h"

#include "App/Controls/InfoBar.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/Setup/SetupChoice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace velmor {
namespace {

using test::SetupWindowTest;

// The opening size and the minimum are separate rules: the window opens at 1080 by 720, while 880
// by 600 is the least it accepts.
TEST_F(SetupWindowTest, TheWindowIsAFixedFramedDialogOfItsOwnSize)
{
    Open();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Set up Velmor"));
    EXPECT_EQ(m_window->size(), QSize(1080, 720));
    EXPECT_EQ(m_window->minimumSize(), QSize(880, 600));
    EXPECT_FALSE(m_window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(m_window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m_window->isModal());
}

// Each page's heading and footer, walked through with the primary button.
TEST_F(SetupWindowTest, EveryPageShowsItsHeadingAndButtonsAndOpenInboxAnswersTrue)
{
    struct Page
    {
        const char* Kicker;
        const char* Title;
        const char* Secondary; // null: hidden
        const char* Primary;
        bool Back;
        const char* FootNote;
    };
    // The kicker counts shown pages and is not the wizard's Step(). Step 2 has no page here, so
    // Step() 3 reads "Step 2 of 5" and Step() 6 reads "Step 5 of 5". A new page needs a row in the
    // right place and new totals in the other kickers.
    const Page pages[] = {
        {"Step 1 of 5", "Where do you review pull requests?", nullptr, "Continue", false, ""},
        {"Step 2 of 5", "Connect your accounts", "I'll do this later", "Continue", true, ""},
        {"Step 3 of 5", "Use Velmor with git", nullptr, "Continue", true, ""},
        {"Step 4 of 5 \u00B7 optional", "Bring your own AI reviewer", "Skip for now", "Continue", true, ""},
        {"Step 5 of 5", "Help improve Velmor?", nullptr, "Finish", true, ""},
        {"Setup complete", "You're ready to review", nullptr, "Open inbox", false, "You can run setup again from Settings, under About."},
    };
    SetupViewModel& wizard = Open();
    // The click that ends each pass leads to the next row's page, so the rows must stand in the
    // wizard's order. The sixth click presses "Open inbox" and closes the window.
    for (const Page& page : pages) {
        SCOPED_TRACE(page.Title);
        EXPECT_EQ(test::LabelText(Named(QStringLiteral("KickerText"))), QString::fromUtf8(page.Kicker));
        EXPECT_EQ(test::LabelText(Named(QStringLiteral("TitleText"))), QString::fromUtf8(page.Title));
        EXPECT_EQ(test::LabelText(Named(QStringLiteral("SubtitleText"))), wizard.Subtitle());
        EXPECT_FALSE(wizard.Subtitle().isEmpty());
        EXPECT_EQ(Button("SecondaryButton")->isVisible(), page.Secondary != nullptr);
        // A null text means that the button is hidden, so there is nothing to compare it with.
        if (page.Secondary) {
            EXPECT_EQ(Button("SecondaryButton")->text(), QString::fromUtf8(page.Secondary));
        }
        EXPECT_EQ(Button("PrimaryButton")->text(), QString::fromUtf8(page.Primary));
        EXPECT_TRUE(Button("PrimaryButton")->isEnabled());
        EXPECT_EQ(Button("BackButton")->isVisible(), page.Back);
        EXPECT_EQ(test::LabelText(Named(QStringLiteral("SetupFootNote"))), QString::fromUtf8(page.FootNote));
        EXPECT_FALSE(Named(QStringLiteral("SetupErrorBar"))->isVisible());
        Click(Button("PrimaryButton"));
    }
    // Only the route through "Open inbox" answers true. The completion time is read back from the
    // stored settings, not from the wizard.
    EXPECT_TRUE(Result());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_harness.Stored().SetupCompletedAt.has_value());
}

TEST_F(SetupWindowTest, ExactlyTheCurrentStepsPageShows)
{
    SetupViewModel& wizard = Open();
    const QStringList pages = {"WhereStep", "AccountsStep", "GitStep", "AgentsStep", "PrivacyStep", "SummaryStep"};
    // These are Step() values, one for each name in `pages` at the same index. The 2 is left out
    // because none of these pages belongs to it.
    const int steps[] = {1, 3, 4, 5, 6, 7};
    for (int shown = 0; shown < pages.size(); ++shown) {
        wizard.GoTo(steps[shown]);
        test::SettleSetup();
        // Every page is checked on every step, so a page that stays visible after its step fails
        // too, not just one that never appears.
        for (int page = 0; page < pages.size(); ++page)
            EXPECT_EQ(Named(pages[page])->isVisible(), page == shown) << pages[page].toStdString() << " on step " << steps[shown];
    }
}

TEST_F(SetupWindowTest, OnlyDoneStepsAreEnabledUnderlineOnHoverAndTakeTheUserBack)
{
    SetupViewModel& wizard = Open();
    // Two presses go from step 1 over 3 to 4, the Git page. That leaves rows 0 and 1 done, row 2
    // current, and rows 3 and 4 ahead.
    Click(Button("PrimaryButton"));
    Click(Button("PrimaryButton"));
    ASSERT_EQ(wizard.Step(), 4);
    const QList<QWidget*> rows = m_window->findChildren<QWidget*>(QStringLiteral("StepRow"));
    ASSERT_EQ(rows.size(), 5);
    QStringList labels;
    for (int row = 0; row < rows.size(); ++row) {
        labels.append(rows[row]->accessibleName());
        EXPECT_EQ(rows[row]->isEnabled(), row < 2) << row;
    }
    EXPECT_EQ(labels, QStringList({"Where you review", "Accounts", "Git", "AI reviewer", "Privacy"}));
    EXPECT_EQ(test::LabelText(Nth(QStringLiteral("StepNote"), 0)), QStringLiteral("GitHub, Azure DevOps Services, Local git"));
    EXPECT_EQ(test::LabelText(Nth(QStringLiteral("StepNote"), 1)), QStringLiteral("None connected"));
    EXPECT_FALSE(Nth(QStringLiteral("StepNote"), 2)->isVisible());

    // Row 0 is done and must take the hover class; row 2 is the current step and must not,
    // although the mouse is over it as well.
    for (int row : {0, 2}) {
        QTest::mouseMove(rows[row]);
        test::SettleSetup();
        EXPECT_EQ(HasStyleClass(Nth(QStringLiteral("StepLabel"), row), QStringLiteral("hover")), row == 0) << row;
    }
    // Rows 2 and 3 are disabled, so both clicks must leave the step at 4. Row 1 is the accounts
    // page, which is Step() 3.
    Click(rows[2]);
    Click(rows[3]);
    EXPECT_EQ(wizard.Step(), 4) << "the current step and the steps ahead cannot be clicked";
    Click(rows[1]);
    EXPECT_EQ(wizard.Step(), 3);
    EXPECT_TRUE(Named(QStringLiteral("AccountsStep"))->isVisible());
}

TEST_F(SetupWindowTest, EnterPressesThePrimaryButtonWhicheverButtonHasTheFocus)
{
    SetupViewModel& wizard = Open();
    // The key goes to a button that would do something else if it were clicked: Skip would close
    // the window, and Back would return a page. Instead the step advances each time, 1 to 3, 4, 5
    // and 6. Return and the keypad's Enter are different keys in Qt, so both are used.
    Press(Named(QStringLiteral("SkipSetupButton")), Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 3);
    Press(Button("BackButton"), Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 4);
    Press(Button("BackButton"), Qt::Key_Enter);
    EXPECT_EQ(wizard.Step(), 5);
    Press(Button("SecondaryButton"), Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 6);
    EXPECT_TRUE(m_window->isVisible());
}

// Skipping gives the same answer as closing the window, but it counts as a completed setup, so
// here the time must be stored.
TEST_F(SetupWindowTest, SkipAnswersFalseAfterStampingTheCompletion)
{
    Open();
    Click(Named(QStringLiteral("SkipSetupButton")));
    EXPECT_FALSE(Result());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_harness.Stored().SetupCompletedAt.has_value());
}

// A close the model does not know of answers false and stamps nothing: the caller does.
TEST_F(SetupWindowTest, ATitleBarCloseOrEscapeAnswersFalse)
{
    // Both ways of closing run in one test, so each pass opens a window of its own and removes it
    // at the end.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        Open();
        if (escape)
            Press(Button("PrimaryButton"), Qt::Key_Escape);
        else
            m_window->close();
        EXPECT_FALSE(Result());
        EXPECT_FALSE(m_window->isVisible());
        EXPECT_FALSE(m_harness.Stored().SetupCompletedAt.has_value());
        // The model is taken off the window before the window is destroyed, so no binding is left
        // between them when the next pass calls Open.
        SetDataContext(m_window.get(), nullptr);
        m_window.reset();
    }
}

TEST_F(SetupWindowTest, TheErrorBarShowsTheModelsErrorUntilThePageChanges)
{
    SetupViewModel& wizard = Open();
    // The server address box is on the accounts page, one press on from the start.
    Click(Button("PrimaryButton"));
    wizard.AzureDevOpsServer()->SetIsChecked(true);
    // The tick has to reach the view before the box is looked up and typed into.
    test::SettleSetup();
    auto* box = Named(QStringLiteral("ServerUrlBox"));
    QTest::keyClicks(box, QStringLiteral("not an address"));
    Click(Named(QStringLiteral("SetupAddServerButton")));
    auto* bar = Named<InfoBar>(QStringLiteral("SetupErrorBar"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Title(), QStringLiteral("Setup"));
    EXPECT_EQ(bar->Message(), SetupViewModel::ServerMessage());
    // The wrong address is still in the box: changing the page is enough to take the error away.
    Click(Button("BackButton"));
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(SetupWindowTest, TheCopyCommandPutsItsTextOnTheClipboard)
{
    SetupViewModel& wizard = Open();
    // The hook is checked first because the next line calls it and waits for its result.
    ASSERT_TRUE(wizard.CopyToClipboard);
    Await(wizard.CopyToClipboard(QStringLiteral("velmor skill install --agent codex")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("velmor skill install --agent codex"));
}

} // namespace
} // namespace velmor
