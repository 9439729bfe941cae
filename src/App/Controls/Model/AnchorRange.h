#pragma once

#include "Review/ThreadAnchor.h"

#include <algorithm>
#include <optional>

namespace velmor {

// The first line of an item's range: the smaller of its anchor line and the start of the
// anchor it came from, when there is one.
inline int AnchorRangeStart(int line, const std::optional<ThreadAnchor>& anchor)
{
    return anchor ? std::min(line, anchor->StartLine) : line;
}

} // namespace velmor
