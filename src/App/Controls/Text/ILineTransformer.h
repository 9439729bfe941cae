#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

namespace velmor {

// Adds character formats (colours, styles) to a row's text before it is laid out. Its
// result is cached with the layout until the area is told to redraw.
class ILineTransformer
{
public:
    virtual ~ILineTransformer() = default;

    virtual void Transform(int row, const QString& text, QList<QTextLayout::FormatRange>& formats) const = 0;
};

} // namespace velmor
