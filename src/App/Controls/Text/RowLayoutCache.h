#pragma once

#include <QTextLayout>

#include <functional>
#include <memory>
#include <unordered_map>

namespace velmor {

// The laid-out text of the rows painted lately, so that scrolling lays out only the rows
// that come into view. Bounded: when full it starts again (the rows on screen are laid
// out anew at the next paint).
class RowLayoutCache
{
public:
    using Builder = std::function<std::unique_ptr<QTextLayout>(int row)>;

    // Rows kept at most; a few screens of rows.
    static constexpr size_t Capacity = 2048;

    const QTextLayout& Get(int row, const Builder& build);
    const QTextLayout* Find(int row) const;
    void Clear() { m_layouts.clear(); }
    size_t Size() const { return m_layouts.size(); }

private:
    std::unordered_map<int, std::unique_ptr<QTextLayout>> m_layouts;
};

} // namespace velmor
