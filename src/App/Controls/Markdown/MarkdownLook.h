#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace velmor {

class ResourceRegistry;

// The fonts and colours a Markdown view draws with, looked up once per change of the
// registry (MarkdownLookSource).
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
    // The body font's line spacing in pixels, for heights estimated before any layout.
    int BodyLineSpacing = 0;

    // Sizes in the look are pixels; Qt sets fonts in points (at 96 dots per inch).
    static constexpr double PointsPerPixel = 0.75;

    // From the registry's current variant; a missing key gives a neutral colour, the
    // application font or the system's fixed font.
    static MarkdownLook Resolve(const ResourceRegistry& resources);
};

} // namespace velmor
