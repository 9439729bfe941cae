/*
 * Looks layouts up by a hash of text and formats, then compares both in full, as different rows
 * can share a hash. Find also sets the font and option that all entries belong to; Keep takes
 * neither, so it must follow a Find made with the ones its layout used. The map and the queue of
 * keys change together.
 */
#include "App/Controls/Text/RowLayoutShare.h"

#include <QHash>

namespace velmor {

size_t RowLayoutShare::KeyOf(const QString& text, const QList<QTextLayout::FormatRange>& formats)
{
    size_t key = qHash(text);
    // Only some format properties enter the hash; formats that differ elsewhere get the same key
    // and are told apart by the comparison in Find.
    for (const QTextLayout::FormatRange& range : formats)
        key = qHashMulti(key, range.start, range.length, range.format.foreground().color().rgba(), range.format.fontWeight(),
                         range.format.fontItalic());
    return key;
}

std::shared_ptr<const QTextLayout> RowLayoutShare::Find(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font,
                                                        const QTextOption& option)
{
    if (font != m_font || option.flags() != m_option.flags() || option.tabStopDistance() != m_option.tabStopDistance()) {
        m_entries.clear();
        m_order.clear();
        m_font = font;
        m_option = option;
        return nullptr;
    }
    const auto [first, last] = m_entries.equal_range(KeyOf(text, formats));
    for (auto it = first; it != last; ++it) {
        if (it->second.Text == text && it->second.Formats == formats)
            return it->second.Layout;
    }
    return nullptr;
}

void RowLayoutShare::Keep(const QString& text, const QList<QTextLayout::FormatRange>& formats, std::shared_ptr<const QTextLayout> layout)
{
    const size_t key = KeyOf(text, formats);
    m_entries.emplace(key, Entry{text, formats, std::move(layout)});
    m_order.push_back(key);
    // With 512 layouts kept, the next one pushes out the key at the front.
    while (m_order.size() > Capacity) {
        // The oldest entry of the oldest key goes (equal keys are kept in order).
        const auto found = m_entries.find(m_order.front());
        if (found != m_entries.end())
            m_entries.erase(found);
        m_order.pop_front();
    }
}

} // namespace velmor
