#include "App/Themes/ThemeApplier.h"

#include "App/Themes/ControlStyleSheet.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace velmor {

namespace {

// `top` over an opaque `ground`, source over.
QColor Composite(const QColor& ground, const QColor& top)
{
    const double alpha = top.alphaF();
    const auto mix = [alpha](double over, double under) { return over * alpha + under * (1 - alpha); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), ground.redF())),
        static_cast<float>(mix(top.greenF(), ground.greenF())), static_cast<float>(mix(top.blueF(), ground.blueF())));
}

} // namespace

constexpr ThemeApplier::RoleKey Roles[] = {
    {QPalette::Window, ResourceKeys::ShellBackground},
    {QPalette::WindowText, ResourceKeys::TextPrimaryBrush},
    {QPalette::Text, ResourceKeys::TextPrimaryBrush},
    {QPalette::ButtonText, ResourceKeys::TextPrimaryBrush},
    {QPalette::Base, ResourceKeys::EditorBackground},
    {QPalette::AlternateBase, ResourceKeys::CardBackground},
    {QPalette::Button, ResourceKeys::ControlFillBrush},
    {QPalette::Highlight, ResourceKeys::AccentBrush},
    {QPalette::HighlightedText, ResourceKeys::OnAccentBrush},
    {QPalette::PlaceholderText, ResourceKeys::TextTertiaryBrush},
    {QPalette::Link, ResourceKeys::DiffLinkForeground},
};

std::span<const ThemeApplier::RoleKey> ThemeApplier::RoleKeys()
{
    return Roles;
}

ThemeApplier::ThemeApplier(const ResourceRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    connect(&registry, &ResourceRegistry::Changed, this, &ThemeApplier::Apply);
    Apply();
}

QPalette ThemeApplier::PaletteFor(const ResourceRegistry& registry)
{
    const QColor ground = Composite(Composite(Qt::white, registry.Color(ResourceKeys::ShellBackground)),
        registry.Color(ResourceKeys::LayerBackground));
    const auto opaque = [&](QStringView key) {
        const QColor color = registry.Color(key);
        return color.alpha() == 255 ? color : Composite(ground, color);
    };
    QPalette palette = QApplication::style()->standardPalette();
    for (const auto& [role, key] : Roles) {
        const QColor color = opaque(key);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, color);
    }
    // Fusion draws bevels, frames and groove shading from these, so they follow the look's
    // button fill in each variant instead of the standard palette's light greys. The
    // factors are those the toolkit's own palette uses around a button colour.
    const QColor button = opaque(ResourceKeys::ControlFillBrush);
    const std::pair<QPalette::ColorRole, QColor> shades[] = {
        {QPalette::Light, button.lighter(150)}, {QPalette::Midlight, button.lighter(115)}, {QPalette::Mid, button.darker(130)},
        {QPalette::Dark, button.darker(200)},   {QPalette::Shadow, button.darker(300)},
    };
    for (const auto& [role, color] : shades) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, color);
    }
    // A disabled control (or one whose command is running) shows the look's tertiary text
    // on a plain fill, and its selection loses the accent.
    const QColor disabledText = opaque(ResourceKeys::TextTertiaryBrush);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, opaque(ResourceKeys::ControlStrokeBrush));
    palette.setColor(QPalette::Disabled, QPalette::Base, opaque(ResourceKeys::ShellBackground));
    return palette;
}

void ThemeApplier::Apply()
{
    QApplication::setPalette(PaletteFor(m_registry));
    QApplication::setFont(m_registry.FontFor(ResourceKeys::UiFontFamily, ResourceKeys::UiFontSize));
    // Setting the sheet polishes every widget again (those deep in the window once for
    // each widget above them), so it is set only when its text changes: a new look, not a
    // light/dark switch (the restyler's) nor a code font size, which the sheet does not show.
    const QString sheet = ControlStyleSheet::BothVariants(m_registry, [this] { return ControlStyleSheet::Generate(m_registry); });
    if (sheet != qApp->styleSheet())
        qApp->setStyleSheet(sheet);
    m_restyler.SetDark(m_registry.Variant() == ThemeVariant::Dark);
    // Widgets that paint from the registry rather than the palette learn of the change
    // only through a repaint.
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

} // namespace velmor
