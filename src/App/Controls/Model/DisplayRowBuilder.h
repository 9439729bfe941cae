#pragma once

#include "App/Controls/Model/DisplayRow.h"
#include "App/Controls/Model/ThreadRowRequest.h"

#include <array>
#include <map>
#include <span>
#include <vector>

namespace velmor {

// Collects the rows of a diff top to bottom and places each review card's rows directly
// below the row of the line it is anchored to. A card whose line is never shown (folded,
// or beyond the document) gets no rows.
class DisplayRowBuilder
{
public:
    // Groups the requests by side and line, keeping their order within a group. The
    // requests must outlive the builder.
    explicit DisplayRowBuilder(std::span<const ThreadRowRequest> requests);

    void Reserve(size_t rows) { m_rows.reserve(rows); }
    void Append(DisplayRow row);
    // Appends the rows of the cards anchored at (side, line), in request order, and
    // forgets them, so that a card is placed at most once.
    void AppendCards(DiffSide side, int line);
    // How many requests not yet placed are anchored on that side within
    // [first, first + count).
    int Waiting(DiffSide side, int first, int count) const;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    std::vector<DisplayRow> TakeRows() { return std::move(m_rows); }

private:
    std::span<const ThreadRowRequest> m_requests;
    // Per side: anchor line -> indices into m_requests, in list order.
    std::array<std::map<int, std::vector<int>>, 2> m_groups;
    std::vector<DisplayRow> m_rows;
};

} // namespace velmor
