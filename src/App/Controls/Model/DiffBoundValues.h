#pragma once

#include "Diffing/MovedBlock.h"

#include <memory>
#include <set>
#include <vector>

namespace velmor {

// Shared, immutable values that a document publishes and the diff control binds: the
// moved blocks to mark, and the right-side lines that are new since the last review.
using MovedBlockListPtr = std::shared_ptr<const std::vector<MovedBlock>>;
using LineSetPtr = std::shared_ptr<const std::set<int>>;

} // namespace velmor
