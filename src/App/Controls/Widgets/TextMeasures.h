#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace velmor {

// Measures of short texts in a font, kept for the next ask: review cards show the same
// names, ages, titles and pill texts many times over, and every measure shapes the text
// anew. The results are QFontMetrics's own. For the UI thread only.
namespace TextMeasures {

// QFontMetrics(font).horizontalAdvance(text).
int HorizontalAdvance(const QFont& font, const QString& text);
// QFontMetrics(font).boundingRect(QRect(0, 0, width, height), flags, text), for the box at
// the origin.
QRect BoundingRect(const QFont& font, QSize box, int flags, const QString& text);
// The size a plain-text label of no wrapping gives its text, measured as QLabel does: left
// aligned in a box of 2000 × 2000, tabs expanded.
QSize LabelTextSize(const QFont& font, const QString& text);

} // namespace TextMeasures

} // namespace velmor
