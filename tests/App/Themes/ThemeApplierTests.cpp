/*
 * Follows a theme from the registry to the screen: the palette computed from it, the style sheet
 * that carries both variants, and the widgets that must change colour while shown or hidden. Tests
 * of PaletteFor and ControlStyleSheet need no applier. The others create a registry, then an
 * applier on it, then widgets, show them, change the registry and watch for repaints, style
 * changes or new colours. The registry comes first so that it is destroyed last, after the applier
 * and widgets that refer to it.
 */
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ControlStyleSheet.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Themes/ResourceText.h"
#include "App/Themes/ThemeApplier.h"
#include "gui/GuiEnvironment.h"
#include "gui/ThemeTestRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RegistryFor;

// Paints itself from a registry brush, not from the palette.
class TokenSwatch : public QWidget
{
public:
    // Only a reference is kept, so the registry must outlive the swatch.
    explicit TokenSwatch(const ResourceRegistry& registry)
        : m_registry(registry)
    {
        // The fixed size guarantees an area to paint and keeps the sampled pixel (5, 5) inside it.
        setFixedSize(20, 20);
    }

    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        // The brush is looked up at each paint and not stored, so a repaint is all the swatch
        // needs to show the new variant.
        QPainter(this).fillRect(rect(), m_registry.Brush(ResourceKeys::DiffAddedForeground));
    }

private:
    const ResourceRegistry& m_registry;
};

// Whether `widget` paints again once `change` has run (a repaint already queued is let
// through first).
template <typename Change>
bool RepaintedAfter(TokenSwatch& widget, Change change)
{
    QCoreApplication::processEvents();
    // Taken after the pending events have run, or a paint from before the change would count as
    // its effect.
    const int before = widget.paints;
    change();
    // An upper limit of 30 seconds, not a fixed wait: the loop ends with the first new paint, so
    // only a failing case takes the full time.
    const QDeadlineTimer deadline(30'000);
    while (widget.paints == before && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return widget.paints > before;
}

// TearDown runs after the test's local objects are gone, so the applier no longer exists when the
// fixed settings are put back.
class ThemeApplierTest : public ::testing::Test
{
protected:
    // The applier sets application-wide state; later tests expect the fixed ground.
    void TearDown() override { test::ApplyGuiSettings(); }
};

TEST_F(ThemeApplierTest, PaletteTakesTheLooksKeysWithTranslucentColoursLaidOverTheLayer)
{
    struct Case
    {
        PlatformStyle look;
        ThemePreference variant;
        QPalette::ColorRole role;
        const char* expected;
    };
    // The blended rows can be worked out by hand. Button: BF is 191 of 255, so 255 * 0.749 + 249 *
    // 0.251 = 253.5, stored as FD. AlternateBase, red: the CC layer gives 44 * 0.8 + 30 * 0.2 =
    // 41.2, then 0A of white gives 10 + 41.2 * 0.961 = 49.6, stored as 32. Rounding the middle
    // step to 41 would end at 31, so the fraction has to survive between the two layers.
    const Case cases[] = {
        {PlatformStyle::Windows, ThemePreference::Light, QPalette::Window, "#FFF3F3F3"},
        {PlatformStyle::Windows, ThemePreference::Dark, QPalette::Base, "#FF1C1C1C"},
        {PlatformStyle::Windows, ThemePreference::Light, QPalette::Highlight, "#FF005A9E"},
        {PlatformStyle::Kde, ThemePreference::Dark, QPalette::Highlight, "#FF93D1F2"},
        {PlatformStyle::Kde, ThemePreference::Light, QPalette::HighlightedText, "#FFFFFFFF"},
        {PlatformStyle::Mac, ThemePreference::Dark, QPalette::Link, "#FF4EA1FF"},
        {PlatformStyle::Mac, ThemePreference::Light, QPalette::PlaceholderText, "#FF8E8E93"},
        // #BFFFFFFF over the opaque #FFF9F9F9 layer.
        {PlatformStyle::Windows, ThemePreference::Light, QPalette::Button, "#FFFDFDFD"},
        // #0AFFFFFF over #CC2C2C30 over #FF1E1E20: the shell shows through the layer.
        {PlatformStyle::Mac, ThemePreference::Dark, QPalette::AlternateBase, "#FF323235"},
    };
    for (const Case& c : cases) {
        const auto registry = RegistryFor(c.look, c.variant);
        // PaletteFor only computes a palette from the registry, so each row can be checked without
        // touching the application's own.
        EXPECT_EQ(ArgbText(ThemeApplier::PaletteFor(*registry).color(c.role)).toStdString(), c.expected)
            << int(c.look) << " " << int(c.variant) << " role " << int(c.role);
    }
}

TEST_F(ThemeApplierTest, DisabledControlsAndBevelsFollowEachLookAndVariant)
{
    for (PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        for (ThemePreference variant : {ThemePreference::Light, ThemePreference::Dark}) {
            SCOPED_TRACE(testing::Message() << "look " << int(look) << " variant " << int(variant));
            const auto registry = RegistryFor(look, variant);
            const QPalette palette = ThemeApplier::PaletteFor(*registry);
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                EXPECT_NE(palette.color(QPalette::Disabled, role), palette.color(QPalette::Active, role)) << "role " << int(role);
                // Disabled text borrows the active placeholder colour. Together with the line
                // above, this also requires each look to keep its placeholder colour distinct from
                // its normal text colours.
                EXPECT_EQ(palette.color(QPalette::Disabled, role), palette.color(QPalette::Active, QPalette::PlaceholderText));
            }
            EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));
            // Bevels shade around the look's own button fill, in the dark variant too.
            const int button = palette.color(QPalette::Button).lightness();
            // Lightness must fall in the order Light, Button, Mid, Dark. Strict comparison means
            // that a button fill of pure white or pure black would fail, as no lighter or darker
            // shade is left.
            EXPECT_GT(palette.color(QPalette::Light).lightness(), button);
            EXPECT_LT(palette.color(QPalette::Mid).lightness(), button);
            EXPECT_LT(palette.color(QPalette::Dark).lightness(), palette.color(QPalette::Mid).lightness());
            // Shadow may equal Dark, unlike the steps above, which have to differ.
            EXPECT_LE(palette.color(QPalette::Shadow).lightness(), palette.color(QPalette::Dark).lightness());
        }
    }
}

TEST_F(ThemeApplierTest, ASwitchRecoloursShownWidgetsInPlace)
{
    const auto registry = RegistryFor(PlatformStyle::Windows, ThemePreference::Light);
    ThemeApplier applier(*registry);
    QWidget window;
    // The layout hands both widgets to the window as children, so the window deletes them.
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Text"));
    // Without this the label leaves its background to its parent; with it, the label fills itself
    // from its palette, which the grabbed pixel then shows.
    label->setAutoFillBackground(true);
    auto* swatch = new TokenSwatch(*registry);
    layout->addWidget(label);
    layout->addWidget(swatch);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(ArgbText(label->grab().toImage().pixelColor(1, 1)), u"#FFF3F3F3");

    // The wait does double duty: it proves that the swatch repainted and runs the event loop, so
    // that work queued by the switch is done before the colours are read.
    ASSERT_TRUE(RepaintedAfter(*swatch, [&] { registry->SetPreference(ThemePreference::Dark); }));
    // The same label object is still there, so the switch recoloured the widgets and did not
    // rebuild them.
    EXPECT_EQ(window.findChild<QLabel*>(), label);
    EXPECT_EQ(ArgbText(label->grab().toImage().pixelColor(1, 1)), u"#FF202020");
    EXPECT_EQ(ArgbText(swatch->grab().toImage().pixelColor(5, 5)), u"#FF5FD273");
    // 14 logical pixels at 0.75 points each, 10.5 points, set on the whole application.
    EXPECT_EQ(QApplication::font().pointSizeF(), 14 * 0.75);

    // A change the palette and font do not show still reaches widgets that paint from
    // the registry.
    EXPECT_TRUE(RepaintedAfter(*swatch, [&] { registry->SetOwnEntry(ResourceKeys::CodeFontSize, 16.0); }));
}

// Counts the style changes a widget is told of (each polish by a newly set sheet).
class StyleChangeCounter : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        changes += event->type() == QEvent::StyleChange ? 1 : 0;
        // Returning false passes the event on, so counting does not alter the behaviour being
        // measured.
        return false;
    }
};

TEST_F(ThemeApplierTest, AChangeTheSheetDoesNotShowPolishesNothingAgain)
{
    const auto registry = RegistryFor(PlatformStyle::Windows, ThemePreference::Light);
    ThemeApplier applier(*registry);
    QPushButton button(QStringLiteral("Primary"));
    SetStyleClass(&button, QStringLiteral("primary"), true);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Installed only once the button is on screen, so the polish that comes with the first showing
    // is not counted.
    StyleChangeCounter counter;
    button.installEventFilter(&counter);

    // Setting and removing the size makes two registry changes, neither of which alters the
    // sheet's text, so neither may cost a polish.
    registry->SetOwnEntry(ResourceKeys::CodeFontSize, 16.0);
    registry->RemoveOwnEntry(ResourceKeys::CodeFontSize);
    EXPECT_EQ(counter.changes, 0);
    // The control for the zero above: the same counter has to see a switch that does change the
    // look, or the zero could merely mean that the filter sees nothing.
    registry->SetPreference(ThemePreference::Dark);
    EXPECT_GT(counter.changes, 0);
}


TEST_F(ThemeApplierTest, AHiddenPageShownAfterASwitchHasTheNewThemesColours)
{
    const auto registry = RegistryFor(PlatformStyle::Windows, ThemePreference::Light);
    ThemeApplier applier(*registry);
    QStackedWidget stack;
    auto* shown = new QLabel(QStringLiteral("Shown"));
    auto* page = new QWidget;
    auto* hidden = new QLabel(QStringLiteral("Hidden"), page);
    for (QLabel* label : {shown, hidden})
        SetStyleClass(label, QStringLiteral("secondary"), true);
    // The first widget added becomes the current one, so the page starts out hidden.
    stack.addWidget(shown);
    stack.addWidget(page);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    // Showing the page once gets its label styled in light. The test is about a widget that
    // already carries the old colours when it is hidden, which is harder than one that has never
    // been styled.
    stack.setCurrentWidget(page);
    stack.setCurrentWidget(shown);
    // Reads the colour from the label's palette, where the style sheet's colour arrives when the
    // label is polished.
    const auto colour = [](const QLabel* label) { return ArgbText(label->palette().color(QPalette::WindowText)); };
    const QString light = colour(shown);
    ASSERT_EQ(colour(hidden), light);

    registry->SetPreference(ThemePreference::Dark);
    const QString dark = colour(shown);
    // If the two variants gave this label the same colour, the comparisons below would prove
    // nothing, so the test stops here.
    ASSERT_NE(dark, light);
    stack.setCurrentWidget(page);
    EXPECT_EQ(colour(hidden), dark);

    // And back, with the page hidden again.
    stack.setCurrentWidget(shown);
    // The way back is a case of its own: whatever the dark switch left on the labels has to be
    // undone, also on the page that is hidden at this moment.
    registry->SetPreference(ThemePreference::Light);
    EXPECT_EQ(colour(shown), light);
    stack.setCurrentWidget(page);
    EXPECT_EQ(colour(hidden), light);
}

TEST_F(ThemeApplierTest, ASwitchPolishesEachShownWidgetOnce)
{
    const auto registry = RegistryFor(PlatformStyle::Windows, ThemePreference::Light);
    ThemeApplier applier(*registry);
    // Deep nesting: setting the application's sheet again makes the toolkit polish a widget
    // once for every widget above it.
    QWidget window;
    QWidget* parent = &window;
    // Six nested widgets inside the window put seven ancestors above the label, so a polish per
    // ancestor would count 7 and stand out clearly from the expected 1.
    for (int level = 0; level < 6; ++level) {
        auto* child = new QWidget(parent);
        (new QVBoxLayout(parent))->addWidget(child);
        parent = child;
    }
    auto* label = new QLabel(QStringLiteral("Deep"), parent);
    SetStyleClass(label, QStringLiteral("secondary"), true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    StyleChangeCounter counter;
    label->installEventFilter(&counter);

    registry->SetPreference(ThemePreference::Dark);
    // Exactly one: zero would leave the label in its old colours, and more would mean repeated
    // work that grows with nesting.
    EXPECT_EQ(counter.changes, 1);
}

TEST(ControlStyleSheetTest, DarkRulesNarrowEverySelectorAtItsLastCompound)
{
    struct Case
    {
        const char* name;
        const char* sheet;
        const char* expected;
    };
    // The marker belongs to the last compound because that one names the widget being styled;
    // ancestors such as the info bar stay unmarked. It goes right after the type name or "*",
    // ahead of ids, attributes, states and sub-controls, and comes first where there is no name.
    // The comma and spaces inside [a="x y, z"] must not split the selector, and a comment in front
    // of a rule is dropped.
    const Case cases[] = {
        {"a type", "QLabel { color: red; }", R"(QLabel[velmorDark="true"] { color: red; })"},
        {"a list with states", "QPushButton:hover, QToolButton:pressed {}",
            R"(QPushButton[velmorDark="true"]:hover, QToolButton[velmorDark="true"]:pressed {})"},
        {"descendants and children", "velmor--InfoBar QLabel#PART_Title, QFrame > QLabel {}",
            R"(velmor--InfoBar QLabel[velmorDark="true"]#PART_Title, QFrame > QLabel[velmorDark="true"] {})"},
        {"a sub-control", "QScrollBar::handle:vertical {}", R"(QScrollBar[velmorDark="true"]::handle:vertical {})"},
        {"no element name", R"(#Name, *, [a="x y, z"] {})", R"([velmorDark="true"]#Name, *[velmorDark="true"], [velmorDark="true"][a="x y, z"] {})"},
        {"an attribute with a space in its value and a comment", R"(/* c */ QLabel[styleClass~="a b"]{})",
            R"(QLabel[velmorDark="true"][styleClass~="a b"] {})"},
    };
    // trimmed() forgives whitespace only around the whole result; the single space before the
    // brace is part of what is expected.
    for (const Case& c : cases)
        EXPECT_EQ(ControlStyleSheet::NarrowToDark(QString::fromUtf8(c.sheet)).trimmed().toStdString(), c.expected) << c.name;
}

TEST_F(ThemeApplierTest, BothVariantsInOneSheetGiveWhatEachGivesAlone)
{
    const auto registry = RegistryFor(PlatformStyle::Windows, ThemePreference::Light);
    // In the dark variant a plain label's rule would lose to the light rule of a named
    // label (an id outweighs the marker attribute) but for its own dark twin.
    const auto fill = [&] {
        // The text depends on the registry's variant at the moment of the call, so a single sheet
        // can hold both sets only if fill is run under each variant.
        return registry->Variant() == ThemeVariant::Dark ? QStringLiteral("QLabel { color: #030303; } QLabel#Named { color: #040404; }")
                                                         : QStringLiteral("QLabel { color: #010101; } QLabel#Named { color: #020202; }");
    };
    QWidget window;
    // Set on this window alone and without an applier, so the application's own sheet is left as
    // it is.
    window.setStyleSheet(ControlStyleSheet::BothVariants(*registry, fill));
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QLabel(QStringLiteral("Plain"));
    auto* named = new QLabel(QStringLiteral("Named"));
    named->setObjectName(QStringLiteral("Named"));
    layout->addWidget(plain);
    layout->addWidget(named);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(ArgbText(plain->palette().color(QPalette::WindowText)), u"#FF010101");
    EXPECT_EQ(ArgbText(named->palette().color(QPalette::WindowText)), u"#FF020202");

    for (QLabel* label : {plain, named}) {
        label->setProperty(ControlStyleSheet::DarkProperty, true);
        // Changing a property does not make Qt match the sheet's selectors again. The property is
        // set first, then polish() picks the rules anew.
        label->style()->polish(label);
    }
    // By specificity, written as ids, attributes, types: the plain label's dark rule (0,1,1) beats
    // its light one (0,0,1). On the named label that rule would lose to the light id rule (1,0,1),
    // and the dark twin (1,1,1) settles it.
    EXPECT_EQ(ArgbText(plain->palette().color(QPalette::WindowText)), u"#FF030303");
    EXPECT_EQ(ArgbText(named->palette().color(QPalette::WindowText)), u"#FF040404");
}

} // namespace
} // namespace velmor
