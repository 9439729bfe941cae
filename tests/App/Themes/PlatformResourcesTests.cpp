/*
 * Compares the resources of the three looks, in light and dark, with tables of written-out values.
 * A table row is one string split at spaces: the key first, then its values, with "_" for a space
 * inside a value. Lookup turns whatever the registry finds into text, so colours, sizes, radii and
 * font lists are all compared as strings. The last test counts the keys of the dictionaries, which
 * catches an added key that the tables do not know.
 */
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/DiffTokens.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Themes/ResourceText.h"
#include "gui/ThemeTestRegistry.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RegistryFor;

// A missing key gives "none", so the comparison fails with a readable text instead of reading a
// value that is not there.
QString Lookup(const ResourceRegistry& registry, const QString& key)
{
    const ResourceRegistry::Found found = registry.Find(key);
    return found.Value ? ResourceText(*found.Value) : QStringLiteral("none");
}

// Key, then Windows light and dark, macOS light and dark, KDE light and dark.
const char* const LookValues[] = {
    "ShellBackground #FFF3F3F3 #FF202020 #FFFFFFFF #FF1E1E20 #FFEFF0F1 #FF2A2E32",
    "LayerBackground #FFF9F9F9 #FF1C1C1C #DBF4F4F7 #CC2C2C30 #FFFFFFFF #FF1B1E20",
    "EditorBackground #FFFFFFFF #FF1C1C1C #FFFFFFFF #FF1E1E20 #FFFCFCFC #FF1B1E20",
    "CardBackground #FFFFFFFF #FF2B2B2B #FFFFFFFF #0AFFFFFF #FFFCFCFC #FF31363B",
    "CardBorderBrush #0F000000 #0FFFFFFF #12000000 #14FFFFFF #38232629 #29FCFCFC",
    "StrokeBrush #12000000 #14FFFFFF #14000000 #14FFFFFF #24232629 #1AFCFCFC",
    "ControlFillBrush #BFFFFFFF #0FFFFFFF #CCFFFFFF #12FFFFFF #FFFCFCFC #FF31363B",
    "ControlStrokeBrush #12000000 #17FFFFFF #1A000000 #1FFFFFFF #38232629 #29FCFCFC",
    "SelectionFillBrush #0A000000 #0FFFFFFF #14000000 #29FFFFFF #333DAEE9 #3D3DAEE9",
    "TextPrimaryBrush #FF1B1B1B #FFFFFFFF #FF1D1D1F #FFF2F2F4 #FF232629 #FFFCFCFC",
    "TextSecondaryBrush #FF5D5D5D #FFC8C8C8 #FF6E6E73 #FFA1A1A8 #FF646E78 #FFA1A9B1",
    "TextTertiaryBrush #FF8A8A8A #FF9D9D9D #FF8E8E93 #FF7C7C84 #FF646E78 #FFA1A9B1",
    // The same in both variants; "_" separates words of one value.
    "UiFontSize 14 14 13 13 13 13",
    "CodeFontSize 13 13 12.5 12.5 12.5 12.5",
    "ToolbarControlHeight 32 32 28 28 30 30",
    "ControlCornerRadius 4,4,4,4 4,4,4,4 6,6,6,6 6,6,6,6 3,3,3,3 3,3,3,3",
    "OverlayCornerRadius 8,8,8,8 8,8,8,8 10,10,10,10 10,10,10,10 6,6,6,6 6,6,6,6",
    "LayerCornerRadius 8,0,0,0 8,0,0,0 16,16,16,16 16,16,16,16 0,0,0,0 0,0,0,0",
    "CardCornerRadius 6,6,6,6 6,6,6,6 10,10,10,10 10,10,10,10 4,4,4,4 4,4,4,4",
    "ShortcutModifierLabel Ctrl+ Ctrl+ ⌘ ⌘ Ctrl+ Ctrl+",
    "UiFontFamily Segoe_UI_Variable_Text,_Segoe_UI,_$Default = "
    "SF_Pro_Text,_.AppleSystemUIFont,_Helvetica_Neue,_$Default = Noto_Sans,_DejaVu_Sans,_$Default =",
    "UiDisplayFontFamily Segoe_UI_Variable_Display,_Segoe_UI,_$Default = "
    "SF_Pro_Display,_.AppleSystemUIFont,_Helvetica_Neue,_$Default = Noto_Sans,_DejaVu_Sans,_$Default =",
    "CodeFontFamily Cascadia_Mono,_Cascadia_Code,_Consolas,_Menlo,_DejaVu_Sans_Mono = "
    "SF_Mono,_Menlo,_Monaco,_Cascadia_Mono,_Consolas,_DejaVu_Sans_Mono = "
    "Hack,_Noto_Sans_Mono,_DejaVu_Sans_Mono,_Cascadia_Mono,_Consolas,_Menlo =",
    // The accent colours: the default layer's in the Windows and macOS looks, KDE's own.
    "SystemAccentColor #FF0078D4 = #FF0078D4 = #FF3DAEE9 =",
    "SystemAccentColorLight1 #FF429CE3 = #FF429CE3 = #FF6CC1EE =",
    "SystemAccentColorLight2 #FF76B9ED = #FF76B9ED = #FF93D1F2 =",
    "SystemAccentColorLight3 #FFA6D8FF = #FFA6D8FF = #FFBDE3F7 =",
    "SystemAccentColorDark1 #FF005A9E = #FF005A9E = #FF2B97D0 =",
    "SystemAccentColorDark2 #FF004275 = #FF004275 = #FF2980B9 =",
    "SystemAccentColorDark3 #FF002642 = #FF002642 = #FF1D5E8A =",
    // The accent brush follows the look's shades: dark 1 in light, light 2 in dark.
    "AccentBrush #FF005A9E #FF76B9ED #FF005A9E #FF76B9ED #FF2B97D0 #FF93D1F2",
};

// Each row is checked six times, for three looks in two variants, and each check asks a registry
// made for that look and variant.
TEST(PlatformResourcesTest, EveryLookAnswersItsValuesInBothVariants)
{
    const PlatformStyle looks[] = {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde};
    const ThemePreference variants[] = {ThemePreference::Light, ThemePreference::Dark};
    for (const char* row : LookValues) {
        // Neighbouring string literals are joined before the split, so a row that runs over
        // several lines needs the space at the end of each part; without it two fields would
        // merge.
        QStringList fields = QString::fromUtf8(row).split(u' ');
        const QString key = fields.takeFirst();
        // With the key taken off, exactly six values must remain. The test stops here otherwise,
        // because the index below would pick a wrong field or run past the end.
        ASSERT_EQ(fields.size(), 6) << row;
        for (int look = 0; look < 3; ++look)
            for (int variant = 0; variant < 2; ++variant) {
                // Fields go by look, then variant. macOS dark is 1 * 2 + 1 = 3, which for
                // ShellBackground is #FF1E1E20.
                QString expected = fields[look * 2 + variant];
                // "=" repeats the light value of the same look, so it belongs only in a dark
                // column. For SystemAccentColor in KDE dark, field 5 is "=" and field 4 supplies
                // #FF3DAEE9.
                if (expected == u"=")
                    expected = fields[look * 2];
                // This turns "Segoe_UI_Variable_Text,_Segoe_UI,_$Default" into the list with its
                // spaces, as ResourceText writes it.
                expected.replace(u'_', u' ');
                // The registry is requested anew for each lookup, so the result does not rest on a
                // variant switch made for an earlier row.
                const auto registry = RegistryFor(looks[look], variants[variant]);
                EXPECT_EQ(Lookup(*registry, key), expected) << key.toStdString() << " look " << look << " variant " << variant;
            }
    }
}

// Key, light, dark; the same in every look.
const char* const TokenValues[] = {
    "DiffAddedBackground #FFE9FBEE #213FB950", "DiffAddedGutter #FFD1F5DB #383FB950",
    "DiffAddedHighlight #FFA6ECBB #733FB950", "DiffAddedForeground #FF1A7F37 #FF5FD273",
    "DiffRemovedBackground #FFFFEEF0 #21F85149", "DiffRemovedGutter #FFFFDDE1 #38F85149",
    "DiffRemovedHighlight #FFFDB8C0 #73F85149", "DiffRemovedForeground #FFCF222E #FFF47A72",
    "DiffMovedBackground #FFF3EDFF #26A371F7", "DiffMovedGutter #FFE6DCFF #42A371F7",
    "DiffMovedForeground #FF7C4DDA #FFC3A2FF", "DiffMovedChipBackground #FFE6DCFF #38A371F7",
    "DiffMovedChipForeground #FF5A32A8 #FFDDCCFF", "DiffSinceReview #FF0969DA #FF4EA1FF",
    "DiffSinceReviewChipBackground #FFDDEEFF #2E4EA1FF", "DiffSinceReviewChipForeground #FF0A4C9C #FFA8CDFF",
    "DiffCommentAccent #FF9A6700 #FFE3B341", "DiffSuggestionAccent #FF0E7C73 #FF4FD1C5",
    "DiffHunkBackground #175482E6 #176E96FF", "DiffHunkForeground #FF34548F #FF9DB4E6",
    "DiffFoldBackground #05000000 #06FFFFFF", "DiffHeaderBackground #06000000 #08FFFFFF",
    "DiffSeparator #17000000 #14FFFFFF", "DiffFillerBackground #06000000 #08FFFFFF",
    "DiffCollapsedBackground #05000000 #06FFFFFF", "DiffCollapsedForeground #FF59636E #FF9198A1",
    "DiffGutterForeground #FF8C959F #FF5F666E", "DiffDimForeground #FF59636E #FF9198A1",
    "DiffThreadBackground #FFFFFFFF #FF25272B", "DiffThreadBorder #21000000 #1CFFFFFF",
    "DiffThreadInputBackground #FFF6F8FA #FF1A1B1E", "DiffCodeBackground #0F000000 #17FFFFFF",
    "DiffLinkForeground #FF0969DA #FF4EA1FF", "MinimapLine #33000000 #33FFFFFF",
    "MinimapViewport #0D000000 #0FFFFFFF", "MinimapViewportBorder #24000000 #24FFFFFF",
    "DiffEmptyHatch hatch_7x7_#0A000000 hatch_7x7_#09FFFFFF", "MergeOursBackground #FFEAF3FF #214EA1FF",
    "MergeOursGutter #FFD2E5FF #3D4EA1FF", "MergeOursHighlight #FFA9CDFF #6B4EA1FF",
    "MergeOursForeground #FF0A5CC2 #FF79B8FF", "MergeTheirsBackground #FFFFF2E6 #24F0883E",
    "MergeTheirsGutter #FFFFDFC2 #42F0883E", "MergeTheirsHighlight #FFFFC48F #73F0883E",
    "MergeTheirsForeground #FFA34400 #FFF3A868", "MergeConflictBackground #FFFFEEF0 #26F85149",
    "MergeConflictGutter #FFFFD7DB #42F85149", "MergeConflictForeground #FFC4202B #FFF47A72",
    "MergeResultBackground #FFE9FBEE #213FB950", "MergeResultGutter #FFD1F5DB #3D3FB950",
    "MergeResultForeground #FF1A7F37 #FF5FD273",
    // The control styles' brushes.
    "OnAccentBrush #FFFFFFFF #FF000000", "InfoBarInformationalBackground #FFF6F6F6 #FF2B2B2B",
    "InfoBarSuccessBackground #FFDFF6DD #FF393D1B", "InfoBarWarningBackground #FFFFF4CE #FF433519",
    "InfoBarErrorBackground #FFFDE7E9 #FF442726", "InfoBarSuccessIcon #FF0F7B0F #FF6CCB5F",
    "InfoBarWarningIcon #FF9D5D00 #FFFCE100", "InfoBarErrorIcon #FFC42B1C #FFFF99A4",
    "ChangesBadgeBackground #38E3B341 #38E3B341", "ChangesBadgeForeground #FF7A5200 #FFF0CF7A",
};

// These rows have a single light and dark pair, so the same table is run against all three looks;
// a look that overrides one of the keys with another colour fails here.
TEST(PlatformResourcesTest, ChangeAndControlBrushesAreTheSameInEveryLook)
{
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde})
        for (const char* row : TokenValues) {
            QStringList fields = QString::fromUtf8(row).split(u' ');
            // Underscores are replaced only after the split. "hatch_7x7_#0A000000" stays one field
            // that way and then becomes "hatch 7x7 #0A000000"; replaced earlier, it would fall
            // into three fields.
            for (QString& field : fields)
                field.replace(u'_', u' ');
            // The key stays in the list here, so a complete row has three fields.
            ASSERT_EQ(fields.size(), 3) << row;
            for (int variant = 0; variant < 2; ++variant) {
                const auto registry = RegistryFor(look, variant == 0 ? ThemePreference::Light : ThemePreference::Dark);
                // The key is field 0, so variant 0, light, reads field 1 and variant 1, dark,
                // reads field 2.
                EXPECT_EQ(Lookup(*registry, fields[0]), fields[variant + 1]) << row << " look " << int(look);
            }
        }
}

TEST(PlatformResourcesTest, EachDictionaryHoldsItsKeysAndNoOther)
{
    struct Case
    {
        std::shared_ptr<ResourceDictionary> dictionary;
        qsizetype variantKeys;
        qsizetype allKeys;
    };
    // The totals follow from the tables: 12 colour rows and 11 rows of sizes, radii, fonts and the
    // shortcut label make 23. KDE adds its seven SystemAccentColor entries for 30. The 51 are the
    // Diff, Minimap and Merge rows of the token table. A key added to one of these dictionaries
    // needs its count raised here as well as a table row.
    const Case cases[] = {
        {PlatformTheme::CreateResources(PlatformStyle::Windows), 12, 23},
        {PlatformTheme::CreateResources(PlatformStyle::Mac), 12, 23},
        {PlatformTheme::CreateResources(PlatformStyle::Kde), 12, 30},
        {std::make_shared<DiffTokens>(), 51, 51},
    };
    for (const Case& c : cases)
        for (const ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
            const QStringList keys = c.dictionary->OwnKeys(variant);
            EXPECT_EQ(keys.size(), c.allKeys) << c.dictionary->Name().toStdString();
            // A list may reach the right length with one key twice and another absent; the set
            // drops the repeat and shows that.
            EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), c.allKeys) << c.dictionary->Name().toStdString();
        }
    // The registry gets an empty dictionary, so the eleven keys counted below cannot come from the
    // application's resources; they belong to the registry's own controls dictionary.
    const ResourceRegistry registry(std::make_shared<ResourceDictionary>());
    EXPECT_EQ(registry.ControlsDictionary().OwnKeys(ThemeVariant::Light).size(), 11);
    EXPECT_EQ(registry.ControlsDictionary().OwnKeys(ThemeVariant::Dark).size(), 11);
}

} // namespace
} // namespace velmor
