#pragma once

#include "App/Themes/ResourceValue.h"

namespace velmor {

// A resource as one line of text: colours and solid brushes #AARRGGBB, a tiled brush
// "hatch WxH #AARRGGBB", numbers in their shortest form, radii "tl,tr,br,bl", family lists
// and texts as they are, a reference "{KEY}".
QString ResourceText(const ResourceValue& value);

// #AARRGGBB with upper-case digits.
QString ArgbText(const QColor& color);

} // namespace velmor
