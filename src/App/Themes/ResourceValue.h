#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <variant>

namespace velmor {

// Corner radii in logical pixels, clockwise from the top-left corner.
struct CornerRadius
{
    double TopLeft = 0;
    double TopRight = 0;
    double BottomRight = 0;
    double BottomLeft = 0;

    static constexpr CornerRadius Uniform(double radius) { return {radius, radius, radius, radius}; }
    bool operator==(const CornerRadius&) const = default;
};

// A comma-separated list of font families; the first one installed is used, "$Default"
// standing for the application's default family.
struct FontFamilyList
{
    QString Names;
    bool operator==(const FontFamilyList&) const = default;
};

// A solid brush whose colour is whatever the named colour resource gives at look-up time,
// so that a change of the accent colour reaches the brushes made from it.
struct ResourceReference
{
    QString Key;
    bool operator==(const ResourceReference&) const = default;
};

// An icon geometry, built once and shared by every user.
using Geometry = std::shared_ptr<const QPainterPath>;

class DrawingImage;
// A picture resource (the app mark).
using ImageSource = std::shared_ptr<const DrawingImage>;

// One resource: a brush, a colour, a number (sizes in logical pixels), corner radii, a font
// family list, a text, a reference to a colour resource, a geometry or a picture.
using ResourceValue = std::variant<QBrush, QColor, double, CornerRadius, FontFamilyList, QString, ResourceReference,
    Geometry, ImageSource>;

} // namespace velmor
