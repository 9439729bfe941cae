#pragma once

#include <QFont>
#include <QRect>
#include <QStringView>

class QPainter;
class QWidget;

namespace velmor {

class ResourceRegistry;

// What the file header and the staging bar share of their look, read from the diff
// control's registry: the 12.5-pixel texts, key-coloured labels, and a bar's fill with its
// separator line at the bottom.
class HeaderLook
{
public:
    // Text size of both bars, in logical pixels.
    static constexpr double TextPixels = 12.5;

    // `base` at the bars' text size.
    static QFont TextFont(const QFont& base);
    // The code font family at the bars' text size (the system's fixed font without one).
    static QFont CodeFont(const QFont& base, const ResourceRegistry& registry);
    // Gives the widget the font and, with a key, the key's text colour; without a key the
    // palette's own.
    static void Apply(QWidget* widget, const QFont& font, QStringView colorKey, const ResourceRegistry& registry);
    // Fills the bar from `backgroundKey` and draws its 1-pixel bottom line in the
    // separator colour.
    static void PaintBar(QPainter& painter, const QRect& bar, QStringView backgroundKey, const ResourceRegistry& registry);
};

} // namespace velmor
