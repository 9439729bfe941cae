// Which fonts the family lists give on the test machines' fonts (tests/fixtures/fonts):
// the embedded interface family stands for "$Default", and the first installed family of a
// list is the one the toolkit really draws with.
#include "App/Platform/AppTheme.h"
#include "App/Themes/EmbeddedFonts.h"
#include "App/Themes/ResourceKeys.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(FontFamilyTest, TheDefaultFamilyIsTheEmbeddedInterface)
{
    EXPECT_EQ(EmbeddedFonts::DefaultFamily(), QStringLiteral("Inter"));
    // QFontInfo describes the font the toolkit matched, not the one asked for, so a substituted
    // family would show up here.
    QFont font(EmbeddedFonts::DefaultFamily());
    font.setBold(true);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    EXPECT_TRUE(QFontInfo(font).bold());
}

TEST(FontFamilyTest, EachLookGivesTheFirstInstalledFamilyOfItsList)
{
    struct Case
    {
        PlatformStyle Look;
        QStringView Key;
        const char* Expected;
    };
    // The Windows interface list names Segoe UI Variable Text, Segoe UI and then $Default. Inter
    // is the answer because neither Segoe family is installed, and $Default stands for the
    // embedded one. The Windows code list likewise falls through to its last entry, DejaVu Sans
    // Mono, while KDE gets the first family of each list.
    const Case cases[] = {
        {PlatformStyle::Windows, ResourceKeys::UiFontFamily, "Inter"},
        {PlatformStyle::Windows, ResourceKeys::UiDisplayFontFamily, "Inter"},
        {PlatformStyle::Windows, ResourceKeys::CodeFontFamily, "DejaVu Sans Mono"},
        {PlatformStyle::Mac, ResourceKeys::UiFontFamily, "Inter"},
        {PlatformStyle::Mac, ResourceKeys::CodeFontFamily, "DejaVu Sans Mono"},
        {PlatformStyle::Kde, ResourceKeys::UiFontFamily, "Noto Sans"},
        {PlatformStyle::Kde, ResourceKeys::UiDisplayFontFamily, "Noto Sans"},
        {PlatformStyle::Kde, ResourceKeys::CodeFontFamily, "Hack"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(static_cast<int>(row.Look)).arg(row.Key).toStdString());
        ResourceRegistry registry(AppTheme::CreateApplicationResources(PlatformTheme::Resolve(row.Look, std::nullopt)));
        // Family checks the name the registry picks, and the QFontInfo check below whether the
        // toolkit draws with it.
        EXPECT_EQ(registry.Family(row.Key), QString::fromLatin1(row.Expected));
        // The display family has no size key of its own here and is tried at the interface size.
        const QStringView size = row.Key == ResourceKeys::CodeFontFamily ? ResourceKeys::CodeFontSize : ResourceKeys::UiFontSize;
        EXPECT_EQ(QFontInfo(registry.FontFor(row.Key, size)).family(), QString::fromLatin1(row.Expected));
    }
}

} // namespace
} // namespace velmor
