/*
 * Holds a table of brush colours per theme variant and turns it into a resource dictionary on
 * first use. Look-ups ask that dictionary with the variant of the moment and go on to the
 * application's resources only when it has no entry. Colours and style sheet texts are derived
 * from the same look-up, so they agree with what the painters get.
 */
#include "Views/SetupResources.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceDictionary.h"
#include "App/Themes/PathData.h"
#include "App/Themes/ResourceRegistry.h"

namespace velmor {

namespace {

struct SetupBrushEntry
{
    QStringView Key;
    QRgb Light;
    QRgb Dark;
};

// ARGB, as the design gives them.
constexpr SetupBrushEntry SetupBrushes[] = {
    {SetupResources::MutedStroke, 0xFF8A8A8A, 0xFF5C5C5C},
    {SetupResources::AzureBrush, 0xFF0078D4, 0xFF3A96DD},
    {SetupResources::Line, 0x1F000000, 0x1FFFFFFF},
    {SetupResources::FreeBrush, 0xFF0F7B0F, 0xFF6CCB5F},
    {SetupResources::TealBrush, 0xFF0E7C72, 0xFF6FD8CC},
    {SetupResources::TealTint, 0x1A149488, 0x123CC2B5},
    {SetupResources::NeverBrush, 0xFFC42B1C, 0xFFFF99A4},
    {SetupResources::CodeBackground, 0xFFFFFFFF, 0xFF141414},
    {SetupResources::AsideBackground, 0xFFFFFFFF, 0xFF252525},
    {SetupResources::SubtleFill, 0x0A000000, 0x0DFFFFFF},
};

constexpr double SetupMarkOpacityValue = 0.05;

std::unique_ptr<ResourceDictionary> BuildSetupDictionary()
{
    auto dictionary = std::make_unique<ResourceDictionary>();
    for (const SetupBrushEntry& entry : SetupBrushes) {
        // The lambda copies the colour, since the loop variables are gone by the time the
        // dictionary calls it to make the brush.
        for (const auto& [variant, rgba] : {std::pair{ThemeVariant::Light, entry.Light}, std::pair{ThemeVariant::Dark, entry.Dark}}) {
            dictionary->SetVariantEntry(variant, entry.Key.toString(),
                                        [rgba] { return ResourceValue(QBrush(QColor::fromRgba(rgba))); });
        }
    }
    dictionary->SetEntry(SetupResources::MarkOpacityKey.toString(), SetupMarkOpacityValue);
    return dictionary;
}

// Without a registry the light variant is used, so the window's own colours can still be looked
// up.
ThemeVariant SetupVariant()
{
    const ResourceRegistry* registry = ResourceRegistry::Current();
    return registry ? registry->Variant() : ThemeVariant::Light;
}

} // namespace

const ResourceDictionary& SetupResources::Dictionary()
{
    static const std::unique_ptr<ResourceDictionary> dictionary = BuildSetupDictionary();
    return *dictionary;
}

const QBrush* SetupResources::Brush(QStringView key)
{
    // An entry found here ends the search even when it is not a brush: MarkOpacityKey holds a
    // number, so asking for it gives null and the registry is not consulted.
    if (const ResourceValue* own = Dictionary().FindOwn(key, SetupVariant()))
        return std::get_if<QBrush>(own);
    return ResourceBrush(key);
}

QColor SetupResources::Color(QStringView key)
{
    const QBrush* brush = Brush(key);
    return brush ? brush->color() : QColor(Qt::transparent);
}

double SetupResources::MarkOpacity()
{
    const ResourceValue* value = Dictionary().FindOwn(MarkOpacityKey, SetupVariant());
    const double* number = value ? std::get_if<double>(value) : nullptr;
    return number ? *number : SetupMarkOpacityValue;
}

QString SetupResources::FillStyleSheet(const QString& text)
{
    QString filled = text;
    for (const SetupBrushEntry& entry : SetupBrushes) {
        const QString placeholder = QStringLiteral("@{%1}").arg(entry.Key);
        if (!filled.contains(placeholder))
            continue;
        const QColor color = Color(entry.Key);
        // The alpha is written as 0 to 255, like the other channels: the light TealTint,
        // 0x1A149488, becomes rgba(20, 148, 136, 26). The result is fixed text, so after a theme
        // switch the template has to be filled again.
        filled.replace(placeholder,
                       QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha()));
    }
    return filled;
}

const Geometry& SetupResources::CheckMark()
{
    static const Geometry check = std::make_shared<const QPainterPath>(PathData::Parse(u"M3.3 8.2l2.9 2.9 6.5-6.7"));
    return check;
}

} // namespace velmor
