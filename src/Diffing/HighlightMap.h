#pragma once

#include "Core/CharRange.h"

#include <map>
#include <memory>
#include <vector>

namespace velmor {

// The changed character ranges of one document's lines: line index -> ranges in increasing
// order, not overlapping. A line has an entry only when it has at least one range.
using HighlightMap = std::map<int, std::vector<CharRange>>;
using HighlightMapPtr = std::shared_ptr<const HighlightMap>;

} // namespace velmor
