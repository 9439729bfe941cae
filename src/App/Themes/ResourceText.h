#pragma once

#include "App/Themes/ResourceValue.h"

namespace velmor {

// A resource as one line of text: colours and solid brushes #AARRGGBB, a tiled brush
// "hatch WxH #AARRGGBB", numbers in their shortest form, radii "tl,tr,br,bl", family lists
// and texts as they are, a reference "{KEY}", a geometry "geometry X Y W H" (its bounds) and
// a picture "drawing X Y W H" (its extent).
QString ResourceText(const ResourceValue& value);

// #AARRGGBB with upper-case digits.
QString ArgbText(const QColor& color);

} // namespace velmor
