/*
 * Pins down how the registry resolves a key for a platform look and a theme variant, and what its
 * change signal promises. The tests take a registry from RegistryFor, where the light variant
 * applies until a preference is set, and read it through typed getters or through Find, which also
 * names the dictionary that answered. Several then alter it by preference, system variant or own
 * entry, and check both the new answer and the number of Changed signals. Refused or failing calls
 * are checked by exact message.
 */
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Themes/ResourceText.h"
#include "Foundation/ArgumentException.h"
#include "gui/ThemeTestRegistry.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RegistryFor;

TEST(ResourceRegistryTest, EveryConsumerSharesOneValuePerKeyAndVariant)
{
    const auto registry = RegistryFor(PlatformStyle::Windows);
    for (const QStringView key : {ResourceKeys::ShellBackground, ResourceKeys::DiffEmptyHatch, ResourceKeys::AccentBrush}) {
        // The address is kept, not a copy: consumers may hold on to the reference, so the brush
        // must stay at the same place while the registry is switched to dark and back.
        const QBrush* light = &registry->Brush(key);
        // toString() makes a second string with the same characters elsewhere in memory, so
        // sharing has to go by the key's text and not by the view's address.
        EXPECT_EQ(&registry->Brush(key.toString()), light) << key.toString().toStdString();
        registry->SetPreference(ThemePreference::Dark);
        const QBrush* dark = &registry->Brush(key);
        EXPECT_NE(dark, light);
        EXPECT_EQ(&registry->Brush(key), dark);
        // Besides showing that the light brush was kept, this puts the registry back to light for
        // the next key, whose first lookup is taken as the light one.
        registry->SetPreference(ThemePreference::Light);
        EXPECT_EQ(&registry->Brush(key), light) << key.toString().toStdString();
    }
}

TEST(ResourceRegistryTest, TellsWhichDictionaryAnswered)
{
    struct Case
    {
        PlatformStyle look;
        QStringView key;
        const char* source;
    };
    // SystemAccentColor appears twice on purpose: the KDE look has its own entry, while on Windows
    // the lookup falls through to the default layer.
    const Case cases[] = {
        {PlatformStyle::Windows, ResourceKeys::ShellBackground, "WindowsPlatformResources"},
        {PlatformStyle::Mac, ResourceKeys::CodeFontSize, "MacPlatformResources"},
        {PlatformStyle::Kde, ResourceKeys::SystemAccentColor, "KdePlatformResources"},
        {PlatformStyle::Windows, ResourceKeys::SystemAccentColor, "default"},
        {PlatformStyle::Kde, ResourceKeys::DiffEmptyHatch, "DiffTokens"},
        {PlatformStyle::Mac, ResourceKeys::AccentBrush, "Controls"},
    };
    for (const Case& c : cases) {
        const auto registry = RegistryFor(c.look);
        const ResourceRegistry::Found found = registry->Find(c.key);
        // This has to stop the test on null, because the next line dereferences Source.
        ASSERT_NE(found.Source, nullptr) << c.key.toString().toStdString();
        EXPECT_EQ(found.Source->Name(), QLatin1String(c.source)) << c.key.toString().toStdString();
    }
}

TEST(ResourceRegistryTest, CodeFontSizeEntryWinsUntilRemoved)
{
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        const auto registry = RegistryFor(look);
        // Read before the own entry exists, so that the value expected after removal is the look's
        // own and needs no table per platform.
        const double platformSize = registry->Number(ResourceKeys::CodeFontSize);
        QSignalSpy changed(registry.get(), &ResourceRegistry::Changed);
        registry->SetOwnEntry(ResourceKeys::CodeFontSize, 17.5);
        EXPECT_EQ(registry->Number(ResourceKeys::CodeFontSize), 17.5);
        // Own entries live in the application's dictionary, so the source is compared by identity
        // and not by name.
        EXPECT_EQ(registry->Find(ResourceKeys::CodeFontSize).Source, &registry->Application());
        registry->RemoveOwnEntry(ResourceKeys::CodeFontSize);
        EXPECT_EQ(registry->Number(ResourceKeys::CodeFontSize), platformSize);
        // One signal for setting and one for removing; the reads in between must raise none.
        EXPECT_EQ(changed.count(), 2);
    }
}

TEST(ResourceRegistryTest, RefusesACodeFontSizeThatIsNoPositiveNumberAndKeepsTheOldOne)
{
    struct Case
    {
        ResourceValue value;
        const char* message;
    };
    // NaN and infinity need their own rows: NaN compares false with every number, so a bare "<= 0"
    // test would let it through, and infinity is greater than zero. The text row shows that a
    // value of the wrong type is refused with the same message.
    const Case cases[] = {
        {0.0, "'0' is not a code font size."},
        {-3.5, "'-3.5' is not a code font size."},
        {std::numeric_limits<double>::quiet_NaN(), "'nan' is not a code font size."},
        {std::numeric_limits<double>::infinity(), "'inf' is not a code font size."},
        {QStringLiteral("large"), "'large' is not a code font size."},
    };
    for (const Case& c : cases) {
        const auto registry = RegistryFor(PlatformStyle::Windows);
        registry->SetOwnEntry(ResourceKeys::CodeFontSize, 15.0);
        // The spy starts after the valid 15.0 has been set, so a count of 0 speaks of the refused
        // call alone.
        QSignalSpy changed(registry.get(), &ResourceRegistry::Changed);
        try {
            registry->SetOwnEntry(ResourceKeys::CodeFontSize, c.value);
            ADD_FAILURE() << c.message;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message));
        }
        // 15 and not the platform's size: a refusal must neither replace nor remove the earlier
        // own entry.
        EXPECT_EQ(registry->Number(ResourceKeys::CodeFontSize), 15.0) << c.message;
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST(ResourceRegistryTest, MissingKeysGiveNoBrushAndTypedGettersNameThem)
{
    const auto registry = RegistryFor(PlatformStyle::Windows);
    EXPECT_EQ(registry->TryBrush(u"NoSuchBrush"), nullptr);
    // UiFontSize exists but holds no brush; TryBrush answers null for that just as for an unknown
    // key, where Brush throws.
    EXPECT_EQ(registry->TryBrush(ResourceKeys::UiFontSize), nullptr);
    struct Case
    {
        // Wrapping the calls as void functions lets one table hold getters with different return
        // types.
        std::function<void()> call;
        const char* message;
    };
    // The message tells a missing key from one of the wrong kind. Being a brush is not what rules
    // out DiffEmptyHatch as a colour, since AccentBrush can be read through Color; nor does any
    // text count as a font family, as ShortcutModifierLabel shows.
    const Case cases[] = {
        {[&] { registry->Brush(u"NoSuchBrush"); }, "There is no resource 'NoSuchBrush'."},
        {[&] { registry->Number(u"NoSuchSize"); }, "There is no resource 'NoSuchSize'."},
        {[&] { registry->Radius(ResourceKeys::UiFontSize); }, "The resource 'UiFontSize' is not a corner radius."},
        {[&] { registry->Color(ResourceKeys::DiffEmptyHatch); }, "The resource 'DiffEmptyHatch' is not a colour."},
        {[&] { registry->Family(ResourceKeys::ShortcutModifierLabel); },
            "The resource 'ShortcutModifierLabel' is not a font family."},
        {[&] { registry->Text(u"Nothing"); }, "There is no resource 'Nothing'."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message));
        }
    }
}

TEST(ResourceRegistryTest, FollowsTheSystemVariantOnlyWhenAskedTo)
{
    const auto registry = RegistryFor(PlatformStyle::Windows);
    QSignalSpy changed(registry.get(), &ResourceRegistry::Changed);
    // With an explicit light preference the system's variant is only remembered: nothing visible
    // changes, so no signal. It takes effect once the preference becomes System.
    registry->SetSystemVariant(ThemeVariant::Dark);
    EXPECT_EQ(registry->Variant(), ThemeVariant::Light);
    EXPECT_EQ(changed.count(), 0);
    registry->SetPreference(ThemePreference::System);
    EXPECT_EQ(registry->Variant(), ThemeVariant::Dark);
    EXPECT_EQ(ArgbText(registry->Color(ResourceKeys::ShellBackground)), u"#FF202020");
    registry->SetSystemVariant(ThemeVariant::Light);
    EXPECT_EQ(ArgbText(registry->Color(ResourceKeys::ShellBackground)), u"#FFF3F3F3");
    // One signal for the preference and one for the system's return to light, which now counts.
    EXPECT_EQ(changed.count(), 2);
}

TEST(ResourceRegistryTest, AccentBrushFollowsAnAccentShadeSetLater)
{
    const auto registry = RegistryFor(PlatformStyle::Windows);
    // Reading the colour before the change matters: a brush resolved once must not go on answering
    // after the shade it was built from is replaced.
    EXPECT_EQ(ArgbText(registry->Color(ResourceKeys::AccentBrush)), u"#FF005A9E");
    registry->SetOwnEntry(ResourceKeys::SystemAccentColorDark1, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(ArgbText(registry->Color(ResourceKeys::AccentBrush)), u"#FF112233");
}

TEST(ResourceRegistryTest, FontsTakeTheSizeInLogicalPixels)
{
    const auto registry = RegistryFor(PlatformStyle::Mac);
    const QFont font = registry->FontFor(ResourceKeys::CodeFontFamily, ResourceKeys::CodeFontSize);
    // At 96 logical pixels and 72 points to the inch, a pixel is 0.75 points, so 12.5 pixels
    // become 9.375 points.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5 * 0.75);
    EXPECT_EQ(font.family(), registry->Family(ResourceKeys::CodeFontFamily));
}

TEST(ResourceRegistryTest, HatchTilesIntoRisingDiagonalLines)
{
    for (const ThemePreference preference : {ThemePreference::Light, ThemePreference::Dark}) {
        const auto registry = RegistryFor(PlatformStyle::Windows);
        registry->SetPreference(preference);
        const QBrush& hatch = registry->Brush(ResourceKeys::DiffEmptyHatch);
        // Two 7x7 tiles side by side, so the check at tile 7 also covers how the pattern repeats
        // across the seam.
        QImage image(14, 7, QImage::Format_ARGB32);
        // A new QImage has undefined pixels; without the fill the transparency checks below would
        // read garbage.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            painter.fillRect(image.rect(), hatch);
        }
        const QRgb line = hatch.color().rgba();
        for (const int tile : {0, 7}) {
            // On the diagonal from the tile's bottom-left to its top-right corner: the
            // line's colour, a little of it at the ends where antialiasing thins it.
            const QColor middle = image.pixelColor(tile + 3, 3);
            EXPECT_GT(middle.alpha(), 0) << tile;
            // The mask drops alpha, which may differ from the brush's own, and compares red, green
            // and blue only.
            EXPECT_EQ(middle.rgb() & 0xFFFFFF, line & 0xFFFFFF) << tile;
            // Away from it: the transparent ground.
            EXPECT_EQ(image.pixelColor(tile + 0, 0).alpha(), 0) << tile;
            EXPECT_EQ(image.pixelColor(tile + 6, 6).alpha(), 0) << tile;
        }
    }
}

} // namespace
} // namespace velmor
