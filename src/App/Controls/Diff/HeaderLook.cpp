/*
 * Gives the diff control's bars their fonts, label colours and background, each looked up in the
 * registry passed in. The two font functions derive from a base font, the code font going through
 * the text font so both have one size. Apply and PaintBar hold no state, so they can run again on
 * every refresh.
 */
#include "App/Controls/Diff/HeaderLook.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

namespace velmor {

QFont HeaderLook::TextFont(const QFont& base)
{
    QFont font = base;
    // Set in points because a pixel size in Qt is a whole number and would lose the half of 12.5.
    font.setPointSizeF(TextPixels * PointsPerPixel);
    return font;
}

QFont HeaderLook::CodeFont(const QFont& base, const ResourceRegistry& registry)
{
    QFont font = TextFont(base);
    const ResourceRegistry::Found family = registry.Find(ResourceKeys::CodeFontFamily);
    if (family.Value && std::holds_alternative<FontFamilyList>(*family.Value))
        font.setFamily(registry.Family(ResourceKeys::CodeFontFamily));
    else
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    return font;
}

void HeaderLook::Apply(QWidget* widget, const QFont& font, QStringView colorKey, const ResourceRegistry& registry)
{
    // Setting a font or palette sends change events to the widget, so an unchanged look is left
    // alone.
    if (widget->font() != font)
        widget->setFont(font);
    if (colorKey.isEmpty()) {
        if (widget->testAttribute(Qt::WA_SetPalette))
            widget->setPalette(QPalette());
        return;
    }
    QPalette palette = widget->palette();
    const QColor color = ResourceTextColor(&registry, colorKey);
    // A colour that is merely inherited can match too; it is still set explicitly, so that a later
    // change of the parent's palette does not replace it.
    if (palette.color(QPalette::WindowText) != color || !palette.isBrushSet(QPalette::Active, QPalette::WindowText)) {
        palette.setColor(QPalette::WindowText, color);
        widget->setPalette(palette);
    }
}

void HeaderLook::PaintBar(QPainter& painter, const QRect& bar, QStringView backgroundKey, const ResourceRegistry& registry)
{
    if (const QBrush* background = ResourceBrush(&registry, backgroundKey))
        painter.fillRect(bar, *background);
    if (const QBrush* separator = ResourceBrush(&registry, ResourceKeys::DiffSeparator))
        painter.fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), *separator);
}

} // namespace velmor
