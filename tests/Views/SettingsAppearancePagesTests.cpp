// The Appearance and Diff and merge pages offscreen over a real settings model (real
// settings file): the defaults they show, each control's write to the stored settings,
// the restart note in each look, and the code font size box's steps, bounds and reset.
#include "SettingsViewHarness.h"

#include "App/Controls/SegmentedControl.h"
#include "App/Controls/Widgets/NullableDecimalBox.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QLineEdit>

namespace velmor {
namespace {

using test::SettingsHarness;
using test::SettingsViewHarness;

// Reaches the text the user sees, which can differ from the box's value while something is being
// typed. It answers null if the box has no line edit, and the callers use the result unchecked.
QLineEdit* EditOf(NullableDecimalBox* box)
{
    return box->findChild<QLineEdit*>();
}

TEST(SettingsAppearancePagesTests, TheDefaultsShowOnBothPages)
{
    SettingsViewHarness test(PlatformStyle::Windows);
    test.Harness.Screen().SetPage(SettingsPage::Appearance);
    EXPECT_TRUE(test.Shown(QStringLiteral("AppearancePage")));
    EXPECT_EQ(test.Named<QComboBox>(QStringLiteral("ThemeBox"))->currentText(), QStringLiteral("Use system setting"));
    auto* style = test.Named<QComboBox>(QStringLiteral("StyleBox"));
    EXPECT_EQ(style->currentText(), QStringLiteral("Match this computer (Windows 11)"));
    // The entry for this computer comes first, followed by one for each of the three looks.
    EXPECT_EQ(style->count(), 4);
    EXPECT_FALSE(test.Shown(QStringLiteral("RestartBar")));
    auto* font = test.Named<NullableDecimalBox>(QStringLiteral("CodeFontSizeBox"));
    // No stored size shows as an empty box with a placeholder, not as a number, so "not set" stays
    // distinct from a size that happens to equal the default.
    EXPECT_EQ(EditOf(font)->text(), QString());
    EXPECT_EQ(EditOf(font)->placeholderText(), QStringLiteral("Default"));
    EXPECT_TRUE(test.Named<ToggleSwitch>(QStringLiteral("MinimapSwitch"))->isChecked());

    test.Harness.Screen().SetPage(SettingsPage::DiffAndMerge);
    EXPECT_TRUE(test.Shown(QStringLiteral("DiffAndMergePage")));
    EXPECT_FALSE(test.Shown(QStringLiteral("AppearancePage")));
    auto* layout = test.Named<SegmentedControl>(QStringLiteral("LayoutSwitch"));
    EXPECT_EQ(layout->Items(), QStringList({"Side by side", "Inline"}));
    EXPECT_EQ(layout->SelectedIndex(), 0);
    EXPECT_FALSE(test.Named<ToggleSwitch>(QStringLiteral("WhitespaceSwitch"))->isChecked());
    EXPECT_FALSE(test.Named<ToggleSwitch>(QStringLiteral("CollapseSwitch"))->isChecked());
    EXPECT_TRUE(test.Named<ToggleSwitch>(QStringLiteral("FolderTreeSwitch"))->isChecked());
}

TEST(SettingsAppearancePagesTests, StoredValuesShowAndEachControlStoresItsOwn)
{
    // Each seeded value differs from the default that the test above sees, so showing it proves
    // that it was read from the settings.
    SettingsViewHarness test(PlatformStyle::Windows, [](AppSettings& settings) {
        settings.Theme = ThemePreference::Dark;
        settings.CodeFontSize = 14.5;
        settings.Layout = DiffLayout::Unified;
        settings.HideWhitespace = true;
    });
    test.Harness.Screen().SetPage(SettingsPage::Appearance);
    auto* theme = test.Named<QComboBox>(QStringLiteral("ThemeBox"));
    EXPECT_EQ(theme->currentText(), QStringLiteral("Dark"));
    EXPECT_EQ(EditOf(test.Named<NullableDecimalBox>(QStringLiteral("CodeFontSizeBox")))->text(), QStringLiteral("14.5"));

    // Index 1 is the light theme, as the stored value below confirms. The seed was dark, so this
    // is a real change.
    theme->setCurrentIndex(1);
    QTest::mouseClick(test.Named<ToggleSwitch>(QStringLiteral("MinimapSwitch")), Qt::LeftButton);
    test.Harness.Screen().SetPage(SettingsPage::DiffAndMerge);
    auto* layout = test.Named<SegmentedControl>(QStringLiteral("LayoutSwitch"));
    EXPECT_EQ(layout->SelectedIndex(), 1);
    QTest::mouseClick(layout->ItemWidgets()[0], Qt::LeftButton);
    auto* whitespace = test.Named<ToggleSwitch>(QStringLiteral("WhitespaceSwitch"));
    EXPECT_TRUE(whitespace->isChecked());
    QTest::mouseClick(whitespace, Qt::LeftButton);
    QTest::mouseClick(test.Named<ToggleSwitch>(QStringLiteral("CollapseSwitch")), Qt::LeftButton);
    QTest::mouseClick(test.Named<ToggleSwitch>(QStringLiteral("FolderTreeSwitch")), Qt::LeftButton);
    // Settling comes before the read, so that the writes the controls set off have reached the
    // store.
    SettingsHarness::Settle();

    const AppSettings stored = test.Harness.Stored();
    EXPECT_EQ(stored.Theme, ThemePreference::Light);
    EXPECT_FALSE(stored.ShowMinimap);
    EXPECT_EQ(stored.Layout, DiffLayout::SideBySide);
    EXPECT_FALSE(stored.HideWhitespace);
    EXPECT_TRUE(stored.CollapseUnchanged);
    EXPECT_FALSE(stored.FileListAsTree);
    // No control touched the size, so it must come through the six writes of the others unchanged.
    EXPECT_EQ(stored.CodeFontSize, 14.5);
    // Six controls were used: theme, minimap, layout, whitespace, collapse and folder tree. One
    // update for each also means that changing pages and showing the stored values write nothing.
    EXPECT_EQ(test.Harness.Store->Updates, 6);
}

// The first style means the Windows look in every look, so only a window that runs
// the Windows look takes it without a restart.
TEST(SettingsAppearancePagesTests, TheRestartNoteShowsWhileTheChosenStyleIsNotTheRunningLook)
{
    struct Row
    {
        PlatformStyle look;
        // The place of the look's own entry in the style box, counted from 0, where the entry for
        // this computer stands.
        int runningIndex;
    };
    const Row rows[] = {{PlatformStyle::Windows, 1}, {PlatformStyle::Mac, 2}, {PlatformStyle::Kde, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(SettingsViewModel::Name(row.look).toStdString());
        SettingsViewHarness test(row.look);
        test.Harness.Screen().SetPage(SettingsPage::Appearance);
        auto* style = test.Named<QComboBox>(QStringLiteral("StyleBox"));
        // Before anything is chosen the first entry is in force, so the note already shows in the
        // macOS and KDE looks.
        EXPECT_EQ(test.Shown(QStringLiteral("RestartBar")), row.look != PlatformStyle::Windows) << "match this computer";
        for (int index = 0; index < style->count(); ++index) {
            style->setCurrentIndex(index);
            // In the Windows look the indexes 0 and 1 hide the note and 2 and 3 show it. In the
            // macOS look only 2 hides it, and in the KDE look only 3.
            const bool running = index == row.runningIndex || (index == 0 && row.look == PlatformStyle::Windows);
            EXPECT_EQ(test.Shown(QStringLiteral("RestartBar")), !running) << index;
        }
        // The loop ends on index 3, so for Windows and macOS this goes back to the running style
        // and the note must disappear again. For KDE it is already the current entry.
        style->setCurrentIndex(row.runningIndex);
        EXPECT_FALSE(test.Shown(QStringLiteral("RestartBar")));
        SettingsHarness::Settle();
        // Choosing the running look by name is stored as an override even though it needs no
        // restart.
        EXPECT_EQ(test.Harness.Stored().PlatformStyleOverride, row.look);
    }
}

TEST(SettingsAppearancePagesTests, TheCodeFontSizeStepsByHalvesWithinItsBoundsAndResets)
{
    SettingsViewHarness test(PlatformStyle::Windows);
    test.Harness.Screen().SetPage(SettingsPage::Appearance);
    auto* box = test.Named<NullableDecimalBox>(QStringLiteral("CodeFontSizeBox"));
    // Whole sizes show without a decimal, so the steps read 12, 12.5, 13.
    box->SetValue(12);
    EXPECT_EQ(EditOf(box)->text(), QStringLiteral("12"));
    box->stepBy(1);
    EXPECT_EQ(EditOf(box)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(test.Harness.Screen().CodeFontSize(), 12.5);
    box->stepBy(1);
    EXPECT_EQ(EditOf(box)->text(), QStringLiteral("13"));
    SettingsHarness::Settle();
    EXPECT_EQ(test.Harness.Stored().CodeFontSize, 13.0);

    // At 8 a step down would give 7.5 and at 32 a step up 32.5. Both lie outside the bounds, so
    // the box stays where it is.
    box->SetValue(8);
    box->stepBy(-1);
    EXPECT_EQ(EditOf(box)->text(), QStringLiteral("8"));
    box->SetValue(32);
    box->stepBy(1);
    EXPECT_EQ(EditOf(box)->text(), QStringLiteral("32"));
    EXPECT_EQ(test.Harness.Screen().CodeFontSize(), 32.0);

    QTest::mouseClick(test.Named<QPushButton>(QStringLiteral("ResetCodeFontSizeButton")), Qt::LeftButton);
    EXPECT_EQ(EditOf(box)->text(), QString());
    // Reset means no value at all, and it is stored that way, so the look's own size applies
    // again.
    EXPECT_EQ(box->Value(), std::nullopt);
    SettingsHarness::Settle();
    EXPECT_EQ(test.Harness.Stored().CodeFontSize, std::nullopt);
}

// With no size set, a step starts from the size the look uses by itself. The rows put that at 13
// for Windows (13.5 up, 12.5 down) and at 12.5 for macOS (13 up).
TEST(SettingsAppearancePagesTests, TheArrowsStepAnEmptyCodeFontSizeFromTheLooksOwnSize)
{
    struct Row
    {
        PlatformStyle look;
        int steps;
        const char* shown;
    };
    const Row rows[] = {
        {PlatformStyle::Windows, 1, "13.5"},
        {PlatformStyle::Windows, -1, "12.5"},
        {PlatformStyle::Mac, 1, "13"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        SettingsViewHarness test(row.look);
        test.Harness.Screen().SetPage(SettingsPage::Appearance);
        auto* box = test.Named<NullableDecimalBox>(QStringLiteral("CodeFontSizeBox"));
        // The step must start from an empty box, or the row would say nothing about the look's own
        // size.
        ASSERT_EQ(box->Value(), std::nullopt);
        box->stepBy(row.steps);
        EXPECT_EQ(EditOf(box)->text(), QLatin1String(row.shown));
        SettingsHarness::Settle();
        // Halves have an exact binary form, so the parsed text and the stored number can be
        // compared for equality.
        EXPECT_EQ(test.Harness.Stored().CodeFontSize, QString::fromLatin1(row.shown).toDouble());
    }
}

TEST(SettingsAppearancePagesTests, TypedCodeFontSizesAreTakenOnlyWithinTheBoundsAndOneDecimal)
{
    struct Row
    {
        const char* typed;
        const char* shown;
        std::optional<double> stored;
    };
    // A key that would break the format or pass 32 is refused as it is typed: the second 5 of
    // "12.55", the 0 of "40" and the x of "1x". What is left may be under 8, as with 4, 5 and 1,
    // since a small number can be the start of a larger one. Such a rest is shown but never
    // stored.
    const Row rows[] = {
        {"12.5", "12.5", 12.5},      {"9", "9", 9.0},         {"12.55", "12.5", 12.5},
        {"40", "4", std::nullopt}, {"5", "5", std::nullopt}, {"1x", "1", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        SettingsViewHarness test(PlatformStyle::Windows);
        test.Harness.Screen().SetPage(SettingsPage::Appearance);
        auto* box = test.Named<NullableDecimalBox>(QStringLiteral("CodeFontSizeBox"));
        box->setFocus();
        QTest::keyClicks(box, QLatin1String(row.typed));
        EXPECT_EQ(EditOf(box)->text(), QLatin1String(row.shown)) << "while typing";
        // Moving the focus away ends the editing, and a text that is still too small is dropped
        // then.
        test.Elsewhere->setFocus();
        SettingsHarness::Settle();
        EXPECT_EQ(test.Harness.Screen().CodeFontSize(), row.stored);
        EXPECT_EQ(test.Harness.Stored().CodeFontSize, row.stored);
        // The box falls back to what is stored. Typing "40" shows 4 at first and leaves the box
        // empty here, while "9" stays.
        EXPECT_EQ(EditOf(box)->text(), row.stored ? QLatin1String(row.shown) : QString()) << "after leaving the box";
    }
}

} // namespace
} // namespace velmor
