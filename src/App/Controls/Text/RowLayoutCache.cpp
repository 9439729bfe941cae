#include "App/Controls/Text/RowLayoutCache.h"

namespace velmor {

const QTextLayout& RowLayoutCache::Get(int row, const Builder& build)
{
    if (const auto found = m_layouts.find(row); found != m_layouts.end())
        return *found->second;
    if (m_layouts.size() >= Capacity)
        m_layouts.clear();
    return *m_layouts.emplace(row, build(row)).first->second;
}

const QTextLayout* RowLayoutCache::Find(int row) const
{
    const auto found = m_layouts.find(row);
    return found == m_layouts.end() ? nullptr : found->second.get();
}

} // namespace velmor
