#pragma once

#include <QTextLayout>

#include <functional>
#include <memory>
#include <unordered_map>

namespace velmor {

// A row's laid-out text: the whole row, or for a very long row the slice around the
// horizontal scroll position.
struct RowLayout
{
    // Shared with the other panes that show the same text in the same formats.
    std::shared_ptr<const QTextLayout> Layout;
    // The row's character where the layout starts, and the row's full length.
    int Start = 0;
    int Length = 0;
    // The cache's generation when it was made; older layouts are made again on use.
    unsigned Generation = 0;
};

// The laid-out text of the rows painted lately, so that scrolling lays out only the rows
// that come into view. Bounded: when full it starts again (the rows on screen are laid
// out anew at the next paint).
class RowLayoutCache
{
public:
    // Makes the layout of a row.
    using Builder = std::function<RowLayout(int row)>;
    // Where the layout of a row of that length must start now.
    using StartFor = std::function<int(int length)>;

    // Rows kept at most; a few screens of rows.
    static constexpr size_t Capacity = 2048;

    // The row's layout, made when there is none or it holds another slice than `startFor`
    // wants.
    const RowLayout& Get(int row, const StartFor& startFor, const Builder& build);
    void Clear() { m_layouts.clear(); }
    // Marks every layout stale without freeing any: each is made again when next asked
    // for, so that only the rows painted pay.
    void Invalidate() { ++m_generation; }
    size_t Size() const { return m_layouts.size(); }

private:
    std::unordered_map<int, RowLayout> m_layouts;
    unsigned m_generation = 0;
};

} // namespace velmor
