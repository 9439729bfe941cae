/*
 * Renders a resource as one line of text by visiting its variant, with one lambda for each
 * alternative. Colours and brushes go through the ARGB helper, numbers and radii through the
 * shortest-number helper, and geometries and pictures through the bounds helper.
 */
#include "App/Themes/ResourceText.h"

#include "App/Themes/DrawingImage.h"

#include <QLocale>

namespace velmor {

namespace {

QString ShortestNumberText(double value)
{
    // The fewest digits that read back as the same double: 12.5 gives "12.5" and 14 gives "14".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "X Y W H", two decimals.
QString BoundsText(const QRectF& bounds)
{
    // Adding 0.0 turns a negative zero into a positive one, so it prints "0.00", not "-0.00".
    const auto number = [](double value) { return QString::number(value + 0.0, 'f', 2); };
    return QStringLiteral("%1 %2 %3 %4").arg(number(bounds.x()), number(bounds.y()), number(bounds.width()), number(bounds.height()));
}

// Merges the lambdas into one visitor; an alternative that no lambda accepts fails to compile.
template <typename... F>
struct Overloaded : F...
{
    using F::operator()...;
};

} // namespace

QString ArgbText(const QColor& color)
{
    // Padding to eight digits keeps a low alpha's leading zero: 0x0F000000 gives "#0F000000".
    return QStringLiteral("#%1").arg(color.rgba(), 8, 16, QChar(u'0')).toUpper();
}

QString ResourceText(const ResourceValue& value)
{
    return std::visit(
        Overloaded{
            [](const QBrush& brush) {
                if (brush.style() == Qt::TexturePattern) {
                    const QSize size = brush.textureImage().size();
                    return QStringLiteral("hatch %1x%2 %3").arg(size.width()).arg(size.height()).arg(ArgbText(brush.color()));
                }
                return ArgbText(brush.color());
            },
            [](const QColor& color) { return ArgbText(color); },
            [](double number) { return ShortestNumberText(number); },
            [](const CornerRadius& r) {
                return QStringList{ShortestNumberText(r.TopLeft), ShortestNumberText(r.TopRight), ShortestNumberText(r.BottomRight),
                    ShortestNumberText(r.BottomLeft)}
                    .join(u',');
            },
            [](const FontFamilyList& list) { return list.Names; },
            [](const QString& text) { return text; },
            [](const ResourceReference& reference) { return QStringLiteral("{%1}").arg(reference.Key); },
            [](const Geometry& geometry) { return QStringLiteral("geometry ") + BoundsText(geometry->boundingRect()); },
            [](const ImageSource& image) { return QStringLiteral("drawing ") + BoundsText(image->Extent()); },
        },
        value);
}

} // namespace velmor
