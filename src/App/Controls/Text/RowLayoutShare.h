#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <deque>
#include <memory>
#include <unordered_map>

namespace velmor {

// Lets text areas that show rows side by side (the panes of a diff, whose unchanged rows
// are the same text in the same colours) lay such a row out once: the first area to paint
// it leaves its layout here and the other takes it. Keeps the last `Capacity` layouts, a
// few screens of rows, for one font and text option at a time (another one empties it).
class RowLayoutShare
{
public:
    static constexpr size_t Capacity = 512;

    // The layout left for this text in these formats, laid out with this font and option;
    // null when there is none.
    std::shared_ptr<const QTextLayout> Find(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font,
                                            const QTextOption& option);
    void Keep(const QString& text, const QList<QTextLayout::FormatRange>& formats, std::shared_ptr<const QTextLayout> layout);
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QString Text;
        QList<QTextLayout::FormatRange> Formats;
        std::shared_ptr<const QTextLayout> Layout;
    };

    static size_t KeyOf(const QString& text, const QList<QTextLayout::FormatRange>& formats);

    std::unordered_multimap<size_t, Entry> m_entries;
    // Keys in the order kept, oldest first, for eviction.
    std::deque<size_t> m_order;
    QFont m_font;
    QTextOption m_option;
};

} // namespace velmor
