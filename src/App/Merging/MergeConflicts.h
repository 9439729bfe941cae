#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace velmor {

// The zero-based position of a chunk among a merge's conflicts (`ThreeWayMerge::Conflicts`,
// ascending chunk indices), or none when the chunk is not a conflict. The "Conflict N of
// M" counters count from it.
inline std::optional<int> ConflictPosition(const std::vector<int>& conflicts, int chunk)
{
    const auto found = std::lower_bound(conflicts.begin(), conflicts.end(), chunk);
    if (found == conflicts.end() || *found != chunk)
        return std::nullopt;
    return static_cast<int>(found - conflicts.begin());
}

} // namespace velmor
