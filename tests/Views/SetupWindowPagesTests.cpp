// The setup window's painted parts and its first two pages over the real wizard: step
// markers, service cards, the pick bar, the accounts page, a theme switch, and the colour
// converter.
#include "SetupWindowHarness.h"

#include "App/Controls/InfoBar.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "App/ViewModels/Setup/SetupServiceAccounts.h"
#include "Views/SetupConverters.h"
#include "Views/SetupLogoTile.h"
#include "Views/SetupServiceCard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace velmor {
namespace {

using test::Near;
using test::Over;
using test::SetupHarness;
using test::SetupWindowTest;

using namespace std::chrono_literals;

// The colour of a painted spot on the right pane, over its opaque layer.
QColor OnLayer(QStringView key)
{
    // A theme colour may be partly transparent, while a grabbed pixel is the finished mix. Over
    // weights each channel by alpha: red 200 at alpha 0.5 over red 100 gives 150.
    return Over(SetupResources::Color(key), SetupResources::Color(ResourceKeys::LayerBackground));
}

// Markers on the left pane, over the window's opaque shell background.
QColor OnShell(QStringView key)
{
    // The left pane has a different backdrop from the right one, so the same key can give another
    // pixel colour there.
    return Over(SetupResources::Color(key), SetupResources::Color(ResourceKeys::ShellBackground));
}

// One Continue from the first page leaves marker 0 done, marker 1 current and marker 2 still
// ahead. The same widgets are then sampled in both themes, which shows that an open window
// repaints when the theme changes.
TEST_F(SetupWindowTest, MarkersShowDoneCurrentAndAheadStepsAndARecolourFollowsTheTheme)
{
    Open();
    Click(Button("PrimaryButton"));
    QWidget* done = Nth(QStringLiteral("StepMarker"), 0);
    QWidget* current = Nth(QStringLiteral("StepMarker"), 1);
    QWidget* ahead = Nth(QStringLiteral("StepMarker"), 2);
    QWidget* doneLine = Nth(QStringLiteral("StepLine"), 0);
    QWidget* aheadLine = Nth(QStringLiteral("StepLine"), 1);
    // A point of each ring (the left edge, half-way down), a point inside each marker away
    // from its number or check, and the middle of each line.
    const QPoint ring(0, 11);
    const QPoint inside(11, 18);
    const auto line = [](QWidget* widget) { return QPoint(widget->width() / 2, widget->height() / 2); };
    for (const ThemePreference theme : {ThemePreference::Light, ThemePreference::Dark}) {
        SCOPED_TRACE(theme == ThemePreference::Light ? "light" : "dark");
        m_theme.SetPreference(theme);
        // The repaint has to be through before the pixels are grabbed, or the old theme's colours
        // could be compared.
        test::Settle();
        // The expected colours are looked up within the loop because the same key gives a
        // different colour once the theme has changed.
        const QColor shell = Brush(ResourceKeys::ShellBackground);
        EXPECT_TRUE(Near(Pixel(done, inside), Brush(ResourceKeys::AccentBrush))) << Pixel(done, inside).name().toStdString();
        // A ring's edge pixel is blended with what lies behind it, so it gets a tolerance of 40
        // per channel. Flat areas keep the default of 3.
        EXPECT_TRUE(Near(Pixel(current, ring), Brush(ResourceKeys::AccentBrush), 40)) << Pixel(current, ring).name().toStdString();
        // The current marker is hollow, so the shell shows through it at the point where the done
        // marker is filled with the accent.
        EXPECT_TRUE(Near(Pixel(current, inside), shell)) << Pixel(current, inside).name().toStdString();
        EXPECT_TRUE(Near(Pixel(ahead, ring), Brush(SetupResources::MutedStroke), 40)) << Pixel(ahead, ring).name().toStdString();
        EXPECT_TRUE(Near(Pixel(ahead, inside), shell)) << Pixel(ahead, inside).name().toStdString();
        EXPECT_TRUE(Near(Pixel(doneLine, line(doneLine)), Brush(ResourceKeys::AccentBrush), 40));
        EXPECT_TRUE(Near(Pixel(aheadLine, line(aheadLine)), OnShell(SetupResources::Line), 10))
            << Pixel(aheadLine, line(aheadLine)).name().toStdString();
    }
}

TEST_F(SetupWindowTest, CardsAreTintedWhenCheckedAndUnderThePointer)
{
    Open();
    QWidget* checked = Nth(QStringLiteral("ServiceCard"), 0);
    QWidget* unchecked = Nth(QStringLiteral("ServiceCard"), 1);
    // Ties the two indexes to known services. The test relies on the first page starting with
    // GitHub checked and GitHub Enterprise unchecked.
    ASSERT_EQ(checked->accessibleName(), QStringLiteral("GitHub"));
    ASSERT_EQ(unchecked->accessibleName(), QStringLiteral("GitHub Enterprise"));
    // Five pixels in from the right edge at half height, where the card's background is sampled
    // instead of its contents.
    const auto spot = [](QWidget* card) { return QPoint(card->width() - 5, card->height() / 2); };
    // The layers are mixed from the bottom up. Over returns an opaque colour, so this result can
    // serve as the base for the tints below.
    const QColor card = OnLayer(ResourceKeys::CardBackground);
    const QColor accent = Brush(ResourceKeys::AccentBrush);
    // Parks the pointer on the heading first, since a pointer that happened to rest on a card
    // would add the hover tint to its colour.
    QTest::mouseMove(Named(QStringLiteral("KickerText")));
    test::Settle();
    EXPECT_TRUE(Near(Pixel(unchecked, spot(unchecked)), card)) << Pixel(unchecked, spot(unchecked)).name().toStdString();
    // The tint constant is the opacity argument of Over: it scales the accent's alpha, so the
    // card's own colour stays visible beneath it.
    EXPECT_TRUE(Near(Pixel(checked, spot(checked)), Over(accent, card, SetupServiceCard::CheckedTint)))
        << Pixel(checked, spot(checked)).name().toStdString();
    QTest::mouseMove(unchecked, spot(unchecked));
    test::Settle();
    EXPECT_TRUE(Near(Pixel(unchecked, spot(unchecked)), Over(accent, card, SetupServiceCard::HoverTint)))
        << Pixel(unchecked, spot(unchecked)).name().toStdString();

    // The tiles: a logo on the faint fill, and the local git mark on its own colour.
    auto* gitHubTile = checked->findChild<SetupLogoTile*>();
    auto* localTile = Nth(QStringLiteral("ServiceCard"), 4)->findChild<SetupLogoTile*>();
    // The GitHub tile lies on a checked card, so its translucent fill must be mixed over the
    // tinted colour, not over the plain card.
    const QColor checkedCard = Over(accent, card, SetupServiceCard::CheckedTint);
    EXPECT_TRUE(Near(Pixel(gitHubTile, {3, 16}), Over(Brush(SetupResources::SubtleFill), checkedCard)));
    // This mark brings its own opaque colour, so the card's state and the theme's brushes do not
    // enter into the expected value.
    EXPECT_TRUE(Near(Pixel(localTile, {3, 16}), QColor(0x3B, 0x3B, 0x3B))) << Pixel(localTile, {3, 16}).name().toStdString();
}

TEST_F(SetupWindowTest, TheCardsKeepTwoEqualColumnsAtTheMinimumWidth)
{
    Open();
    m_window->resize(SetupWindow::MinimumSize);
    test::Settle();
    QList<QRect> cards;
    // Positions are converted to window coordinates so that the cards compare correctly whatever
    // parent widget each one has.
    for (QWidget* card : m_window->findChildren<QWidget*>(QStringLiteral("ServiceCard")))
        cards.append(QRect(card->mapTo(m_window.get(), QPoint()), card->size()));
    ASSERT_EQ(cards.size(), 5);
    for (int card = 0; card < 5; ++card) {
        SCOPED_TRACE(card);
        // One pixel of slack covers a width that does not divide evenly between two columns.
        EXPECT_NEAR(cards[card].width(), cards[0].width(), 1);
        // Cards with an even index must share the first card's left edge, and those with an odd
        // index must not.
        EXPECT_EQ(cards[card].x() == cards[0].x(), card % 2 == 0);
        // Rounds the index down to the card that begins its row: card 3 is compared with card 2,
        // and card 4, alone in the last row, with itself.
        EXPECT_EQ(cards[card].y(), cards[card - card % 2].y());
    }
    // Together with the next two checks this rules out overlap: the second column starts beyond
    // the first, and each row starts below the one before.
    EXPECT_GT(cards[1].x(), cards[0].right());
    EXPECT_GT(cards[2].y(), cards[0].bottom());
    EXPECT_GT(cards[4].y(), cards[2].bottom());
}

TEST_F(SetupWindowTest, ALongServiceNameElidesAndItsDescriptionWraps)
{
    // Sixty letters without a space give the name no place to break, so it has to be shortened.
    // The description is forty spaces, each replaced by "word ", which makes forty words that can
    // wrap.
    SetupChoice choice(QString(60, QLatin1Char('W')), QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("word ")),
                       SetupLogo::GitHub, false);
    // The card is shown as a window of its own. The choice is declared before it and so outlives
    // it, and the fixture's wizard window is never made.
    SetupServiceCard card;
    SetDataContext(&card, &choice);
    card.resize(300, 200);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    auto* name = card.findChild<ElidedLabel*>(QStringLiteral("ServiceName"));
    auto* description = card.findChild<QLabel*>(QStringLiteral("ServiceDescription"));
    EXPECT_TRUE(name->DisplayedText().endsWith(QStringLiteral("…"))) << name->DisplayedText().toStdString();
    EXPECT_TRUE(name->DisplayedText().startsWith(QStringLiteral("WWW")));
    // More than twice the font's line height means that the text takes more than two lines.
    EXPECT_GT(description->height(), 2 * description->fontMetrics().height());
    // Detaches the card from the choice while both still exist, as the fixture does for its window
    // before destroying it.
    SetDataContext(&card, nullptr);
}

TEST_F(SetupWindowTest, WithNothingPickedTheBarAsksForOneAndNeitherContinueNorEnterMoveOn)
{
    SetupViewModel& wizard = Open();
    auto* bar = Named<InfoBar>(QStringLiteral("PickInfoBar"));
    EXPECT_FALSE(bar->isVisible());
    // These three cards start out picked, so one click on each clears the whole selection.
    for (int card : {0, 2, 4})
        Click(Nth(QStringLiteral("ServiceCard"), card));
    EXPECT_FALSE(wizard.AnyPicked());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Title(), QStringLiteral("Pick at least one"));
    EXPECT_EQ(bar->Message(), QStringLiteral("Choose where your pull requests live, or Local git if you only diff and merge locally."));
    EXPECT_FALSE(Button("PrimaryButton")->isEnabled());

    auto* enterprise = Nth<QAbstractButton>(QStringLiteral("ServiceCard"), 1);
    // Return must neither move the wizard on nor toggle the focused card; only Space, pressed
    // next, picks it.
    Press(enterprise, Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 1);
    EXPECT_FALSE(enterprise->isChecked());

    Press(enterprise, Qt::Key_Space);
    EXPECT_TRUE(enterprise->isChecked());
    EXPECT_TRUE(wizard.GitHubEnterprise()->IsChecked());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Button("PrimaryButton")->isEnabled());

    // The model's change reaches the card too.
    wizard.GitHubEnterprise()->SetIsChecked(false);
    // There is no settling before this check, so the model's change has to reach the card within
    // the setter call itself.
    EXPECT_FALSE(enterprise->isChecked());
}

TEST_F(SetupWindowTest, TheAccountsPageSearchesConnectsAndAddsServers)
{
    // Both accounts sources are prepared before the wizard is opened. The Azure DevOps answer
    // takes one second of the manual clock; the GitHub one fails for want of a sign-in.
    m_harness.AddDirectory(QStringLiteral("azure-devops"), {SetupHarness::Found(QStringLiteral("Ada T"), {"contoso", "R&D"}, 1s)});
    m_harness.AddDirectory(QStringLiteral("github"), {SetupHarness::Failure(PullRequestProviderErrorKind::SignInRequired, {})});
    SetupViewModel& wizard = Open();
    Click(Nth(QStringLiteral("ServiceCard"), 1)); // GitHub Enterprise
    Click(Button("PrimaryButton"));
    QWidget* azure = Named(QStringLiteral("AzureDevOpsCard"));
    QWidget* gitHub = Named(QStringLiteral("GitHubCard"));
    const auto find = [](QWidget* card) { return card->findChild<QPushButton*>(QStringLiteral("FindButton")); };
    const auto connected = [](QWidget* card) { return card->findChild<QWidget*>(QStringLiteral("ConnectedMark")); };
    const auto subtitle = [](QWidget* card) { return card->findChild<QLabel*>(QStringLiteral("ServiceSubtitle"))->text(); };

    ASSERT_TRUE(azure->isVisible());
    EXPECT_TRUE(find(azure)->isVisible());
    // The manual clock has not moved, so the search stays pending for as long as these checks
    // need, without a race against real time.
    EXPECT_EQ(find(azure)->text(), QStringLiteral("Looking…"));
    EXPECT_FALSE(find(azure)->isEnabled());
    EXPECT_FALSE(connected(azure)->isVisible());

    // Advances by exactly the delay given above, then settles so that the answer can travel from
    // the wizard to the card.
    m_harness.Time->Advance(1s);
    test::SettleSetup();
    EXPECT_FALSE(find(azure)->isVisible());
    EXPECT_TRUE(connected(azure)->isVisible());
    EXPECT_EQ(subtitle(azure), QStringLiteral("Signed in as Ada T"));
    const QList<QCheckBox*> boxes = azure->findChildren<QCheckBox*>(QStringLiteral("AccountChoice"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("contoso"));
    // Qt takes a single ampersand in a checkbox text as the mark of a shortcut key and draws a
    // doubled one as one character, so the user reads "R&D".
    EXPECT_EQ(boxes[1]->text(), QStringLiteral("R&&D")) << "a name is text, not a shortcut";
    EXPECT_TRUE(boxes[0]->isChecked() && boxes[1]->isChecked());
    boxes[1]->click();
    // Unchecking the box must also change the model's second account. The cast relies on that list
    // holding SetupChoice objects.
    EXPECT_FALSE(static_cast<SetupChoice*>(wizard.AzureDevOpsAccounts()->Accounts()->At(1))->IsChecked());

    EXPECT_TRUE(gitHub->isVisible());
    EXPECT_FALSE(connected(gitHub)->isVisible());
    EXPECT_EQ(find(gitHub)->text(), QStringLiteral("Sign in"));
    EXPECT_TRUE(find(gitHub)->isEnabled());
    EXPECT_EQ(subtitle(gitHub), QStringLiteral("No GitHub sign-in was found. Clone a repository with Git Credential Manager, or run gh auth "
                                              "login, then sign in."));

    // The address boxes follow the first page's second and fourth choices.
    auto* enterpriseBox = Named<QLineEdit>(QStringLiteral("EnterpriseUrlBox"));
    auto* serverBox = Named<QLineEdit>(QStringLiteral("ServerUrlBox"));
    EXPECT_TRUE(enterpriseBox->isVisible());
    EXPECT_FALSE(serverBox->isVisible());
    EXPECT_EQ(enterpriseBox->accessibleName(), QStringLiteral("GitHub Enterprise owner URL"));
    EXPECT_EQ(enterpriseBox->placeholderText(), SetupViewModel::EnterpriseExample());
    // The choice is changed in the model while the accounts page is open, which shows that the box
    // appears without a trip back to the first page.
    wizard.AzureDevOpsServer()->SetIsChecked(true);
    test::SettleSetup();
    EXPECT_TRUE(serverBox->isVisible());
    EXPECT_EQ(serverBox->accessibleName(), QStringLiteral("Azure DevOps Server collection URL"));
    EXPECT_EQ(serverBox->placeholderText(), SetupViewModel::ServerExample());

    auto* added = Named<QLabel>(QStringLiteral("AddedServersText"));
    EXPECT_FALSE(added->isVisible());
    for (const char* address : {"https://fake.test/one", "https://fake.test/two"}) {
        QTest::keyClicks(serverBox, QString::fromLatin1(address));
        Click(Named(QStringLiteral("SetupAddServerButton")));
        // The box has to be emptied by each Add, because keyClicks types into whatever is there
        // and the second address would otherwise be joined to the first.
        EXPECT_TRUE(serverBox->text().isEmpty());
    }
    EXPECT_TRUE(added->isVisible());
    EXPECT_EQ(added->text(), QStringLiteral("Added: fake.test/one, fake.test/two"));
}

TEST_F(SetupWindowTest, OnlyLocalGitLeavesTheAccountsPageWithItsHeadingAlone)
{
    Open();
    // GitHub and Azure DevOps start out picked; clearing cards 0 and 2 leaves local git, card 4,
    // as the only choice, so Continue still works.
    for (int card : {0, 2})
        Click(Nth(QStringLiteral("ServiceCard"), card));
    Click(Button("PrimaryButton"));
    for (const char* name : {"AzureDevOpsCard", "GitHubCard", "EnterpriseUrlBox", "ServerUrlBox", "AddedServersText"})
        EXPECT_FALSE(Named(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(Named(QStringLiteral("TitleText"))->isVisible());
}

// A plain test without the fixture, since the converter is a static function and needs no window
// or wizard.
TEST(SetupConvertersTests, ColorToBrushReadsTheUsualColourTextsAndNothingElse)
{
    struct Case
    {
        const char* Name;
        QVariant Text;
        std::optional<QRgb> Argb;
    };
    // Expected values are written as alpha, red, green, blue. Short forms double each digit, so
    // "#8abc" becomes 88 AA BB CC, and forms without alpha are opaque. Nine and twelve digits are
    // forms that QColor itself can read, so these rows hold the converter to a narrower set.
    const Case cases[] = {
        {"six digits", QStringLiteral("#3B3B3B"), 0xFF3B3B3B},
        {"three digits", QStringLiteral("#abc"), 0xFFAABBCC},
        {"four digits, alpha first", QStringLiteral("#8abc"), 0x88AABBCC},
        {"eight digits, alpha first", QStringLiteral("#803B3B3B"), 0x803B3B3B},
        {"a colour name", QStringLiteral("teal"), 0xFF008080},
        {"a colour name in capitals", QStringLiteral("Red"), 0xFFFF0000},
        {"null", QVariant(), std::nullopt},
        {"empty", QStringLiteral(""), std::nullopt},
        {"five digits", QStringLiteral("#12345"), std::nullopt},
        {"nine digits", QStringLiteral("#123456789"), std::nullopt},
        {"twelve digits", QStringLiteral("#123456789ABC"), std::nullopt},
        {"not hexadecimal", QStringLiteral("#GGHHII"), std::nullopt},
        {"digits without the sign", QStringLiteral("3B3B3B"), std::nullopt},
        {"an unknown name", QStringLiteral("notacolour"), std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::optional<QBrush> brush = SetupConverters::ColorToBrush(row.Text);
        // Once both sides agree on whether there is a colour, the brush and the expected value can
        // be dereferenced together; a rejected text is finished here.
        ASSERT_EQ(brush.has_value(), row.Argb.has_value());
        if (brush) {
            EXPECT_EQ(brush->style(), Qt::SolidPattern);
            // rgba() keeps the alpha, which the "#803B3B3B" row depends on; rgb() would report
            // every colour as opaque.
            EXPECT_EQ(brush->color().rgba(), *row.Argb);
        }
    }
}

} // namespace
} // namespace velmor
