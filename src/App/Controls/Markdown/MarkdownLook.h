#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace velmor {

class ResourceRegistry;

// The fonts and colours a Markdown view draws with, looked up once per build.
struct MarkdownLook
{
    QFont Body;
    QString CodeFamily;
    QColor Separator;
    QColor Dim;
    QColor CodeBackground;
    QColor HeaderBackground;
    QColor Link;
    QColor ThreadBorder;
    QColor RemovedBackground;
    QColor RemovedForeground;
    QColor AddedBackground;
    QColor AddedForeground;

    // Sizes in the look are pixels; Qt sets fonts in points (at 96 dots per inch).
    static constexpr double PointsPerPixel = 0.75;

    // From the registry's current variant; a missing key gives a neutral colour, the
    // application font or the system's fixed font.
    static MarkdownLook Resolve(const ResourceRegistry& resources);
};

} // namespace velmor
