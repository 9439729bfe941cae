/*
 * Checks how a platform look is chosen and how its resources are put into an application's
 * dictionaries. Resolve takes the first value present out of command line and setting, with
 * Windows as the default, and the resulting theme's Apply then replaces whatever platform set was
 * merged before. The second test goes through both steps, so it relies on Resolve passing its
 * first argument on.
 */
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/DiffTokens.h"
#include "App/Themes/IPlatformResources.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(PlatformThemeTest, ResolvesTheCommandLineThenTheSettingThenWindows)
{
    struct Case
    {
        std::optional<PlatformStyle> commandLine;
        std::optional<PlatformStyle> setting;
        PlatformStyle expected;
    };
    // Resolve hands on a number without a named style unchanged. The fallback comes later, when
    // resources are created: the case with 5 below ends up with the Windows set.
    const auto outside = static_cast<PlatformStyle>(7);
    const Case cases[] = {
        {std::nullopt, std::nullopt, PlatformStyle::Windows},
        {PlatformStyle::Mac, PlatformStyle::Kde, PlatformStyle::Mac},
        {std::nullopt, PlatformStyle::Kde, PlatformStyle::Kde},
        {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Windows},
        {std::nullopt, outside, outside},
        {outside, PlatformStyle::Mac, outside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformTheme::Resolve(c.commandLine, c.setting).Platform(), c.expected);
}

// Lists the directly merged dictionaries in order, which makes both leftovers and misplaced sets
// visible in one comparison.
QStringList Names(const ResourceDictionary& dictionary)
{
    QStringList names;
    for (const auto& merged : dictionary.MergedDictionaries())
        names << merged->Name();
    return names;
}

// A set recognised by its marker alone, whatever its class.
class OtherPlatformResources : public ResourceDictionary, public IPlatformResources
{
public:
    QString Name() const override { return QStringLiteral("Other"); }
};

TEST(PlatformThemeTest, ApplyLeavesExactlyOneSetLastAndKeepsTheRestInOrder)
{
    struct Case
    {
        std::vector<std::shared_ptr<ResourceDictionary>> before;
        PlatformStyle look;
        int applies;
        QStringList expected;
    };
    const auto tokens = [] { return std::make_shared<DiffTokens>(); };
    const auto plain = [] { return std::make_shared<ResourceDictionary>(); };
    const auto set = [](PlatformStyle look) { return PlatformTheme::CreateResources(look); };
    // In the third case a Mac set stands first and a Kde set in the middle. Both go, DiffTokens
    // and Plain keep their order, and the Windows set is appended last.
    const Case cases[] = {
        {{tokens()}, PlatformStyle::Windows, 1, {"DiffTokens", "WindowsPlatformResources"}},
        {{}, PlatformStyle::Kde, 1, {"KdePlatformResources"}},
        {{set(PlatformStyle::Mac), tokens(), set(PlatformStyle::Kde), plain()}, PlatformStyle::Windows, 1,
            {"DiffTokens", "Plain", "WindowsPlatformResources"}},
        {{tokens(), std::make_shared<OtherPlatformResources>()}, PlatformStyle::Mac, 1,
            {"DiffTokens", "MacPlatformResources"}},
        {{tokens()}, PlatformStyle::Mac, 2, {"DiffTokens", "MacPlatformResources"}},
        {{tokens()}, static_cast<PlatformStyle>(5), 1, {"DiffTokens", "WindowsPlatformResources"}},
    };
    for (const Case& c : cases) {
        ResourceDictionary application;
        application.MergedDictionaries() = c.before;
        const PlatformTheme theme = PlatformTheme::Resolve(c.look, std::nullopt);
        // Holding the first set keeps it alive after the second Apply removes it. Otherwise the
        // new set could be allocated at the same address and the pointer comparison below would
        // prove nothing.
        std::shared_ptr<ResourceDictionary> first;
        for (int i = 0; i < c.applies; ++i) {
            theme.Apply(application);
            if (i == 0)
                first = application.MergedDictionaries().back();
        }
        EXPECT_EQ(Names(application), c.expected);
        if (c.applies > 1) {
            EXPECT_NE(application.MergedDictionaries().back(), first) << "the second Apply's set is the one kept";
        }
    }
}

} // namespace
} // namespace velmor
