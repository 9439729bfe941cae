/*
 * Serves a row's layout from a map, building it on a miss and replacing it in place when its
 * generation is old or its slice starts elsewhere.
 */
#include "App/Controls/Text/RowLayoutCache.h"

namespace velmor {

const RowLayout& RowLayoutCache::Get(int row, const StartFor& startFor, const Builder& build)
{
    if (const auto found = m_layouts.find(row); found != m_layouts.end()) {
        if (found->second.Generation != m_generation || found->second.Start != startFor(found->second.Length)) {
            found->second = build(row);
            found->second.Generation = m_generation;
        }
        return found->second;
    }
    // Emptying the map also ends the references returned by earlier calls.
    if (m_layouts.size() >= Capacity)
        m_layouts.clear();
    RowLayout& made = m_layouts.emplace(row, build(row)).first->second;
    made.Generation = m_generation;
    return made;
}

} // namespace velmor
