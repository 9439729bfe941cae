/*
 * Collects diff rows in order and inserts card rows when the caller asks for the cards of a line
 * just appended. The requests are indexed once by side and line; placing a group removes it from
 * that index.
 */
#include "App/Controls/Model/DisplayRowBuilder.h"

namespace velmor {

DisplayRowBuilder::DisplayRowBuilder(std::span<const ThreadRowRequest> requests)
    : m_requests(requests)
{
    for (size_t i = 0; i < requests.size(); ++i) {
        const ThreadRowRequest& request = requests[i];
        m_groups[static_cast<size_t>(request.Side)][request.Line].push_back(static_cast<int>(i));
    }
}

void DisplayRowBuilder::Append(DisplayRow row)
{
    m_rows.push_back(std::move(row));
}

void DisplayRowBuilder::AppendCards(DiffSide side, int line)
{
    auto& groups = m_groups[static_cast<size_t>(side)];
    if (groups.empty())
        return;
    const auto found = groups.find(line);
    if (found == groups.end())
        return;
    for (const int index : found->second) {
        const ThreadRowRequest& request = m_requests[static_cast<size_t>(index)];
        DisplayRow row;
        // Neither cell has a line, so the card takes up the row on both sides.
        row.Left = row.Right = DisplayCell{DiffLineKind::Thread, -1};
        row.ThreadId = request.Id;
        for (int i = 0; i < request.Rows; ++i)
            m_rows.push_back(row);
    }
    // From here on Waiting no longer counts these cards.
    groups.erase(found);
}

int DisplayRowBuilder::Waiting(DiffSide side, int first, int count) const
{
    const auto& groups = m_groups[static_cast<size_t>(side)];
    int waiting = 0;
    // Each group is counted by at most one fold per side, so the walks stay linear overall.
    for (auto it = groups.lower_bound(first); it != groups.end() && it->first - first < count; ++it)
        waiting += static_cast<int>(it->second.size());
    return waiting;
}

} // namespace velmor
