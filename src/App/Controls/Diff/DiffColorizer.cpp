/*
 * Adds the text formats of one diff row to the list the text layout uses. Decoration rows get a
 * single colour over their whole length, other rows one format per visible syntax span, with
 * positions limited to the text. The formats come from a cache in SyntaxFormat that only grows and
 * is filled from const methods.
 */
#include "App/Controls/Diff/DiffColorizer.h"

#include "App/Controls/Diff/DiffPalette.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Services/SyntaxHighlighting.h"

#include <algorithm>

namespace velmor {

void DiffColorizer::Transform(int row, const QString& text, QList<QTextLayout::FormatRange>& formats) const
{
    const DiffPaneRows* rows = m_pane.Rows();
    if (!rows || row >= rows->RowCount())
        return;
    const DiffPalette& palette = m_pane.View().Palette();
    const int length = static_cast<int>(text.size());
    const DisplayRow& display = rows->Row(row);
    if (display.IsDecoration()) {
        if (length > 0) {
            QTextCharFormat format;
            format.setForeground(*palette.Get(display.Header ? DiffPalette::Key::HunkForeground : DiffPalette::Key::CollapsedForeground));
            formats.append({0, length, format});
        }
        return;
    }
    for (const SyntaxSpan& span : m_pane.SyntaxSpans(row)) {
        const int start = std::clamp(span.Start, 0, length);
        // With 10 characters, a span at 7 of length 8 ends at 10. A negative length counts as
        // zero, and the end is never below the start.
        const int end = std::clamp(span.Start + std::max(0, span.Length), start, length);
        const auto style = static_cast<quint32>(span.FontStyle);
        const bool italic = style & static_cast<quint32>(SyntaxFontStyle::Italic);
        const bool bold = style & static_cast<quint32>(SyntaxFontStyle::Bold);
        // Underline and strikethrough are not drawn.
        if (end <= start || (span.Foreground == 0 && !italic && !bold))
            continue;
        formats.append({start, end - start, SyntaxFormat(span.Foreground, italic, bold)});
    }
}

const QTextCharFormat& DiffColorizer::SyntaxFormat(std::uint32_t foreground, bool italic, bool bold) const
{
    // The two lowest bits hold the style and the colour sits above them: colour 5 in bold gives 5
    // * 4 + 1 = 21. The colour is widened before the shift, or its top two bits would be lost.
    const std::uint64_t key = static_cast<std::uint64_t>(foreground) << 2 | (italic ? 2u : 0u) | (bold ? 1u : 0u);
    const auto found = m_syntaxFormats.find(key);
    if (found != m_syntaxFormats.end())
        return found->second;
    QTextCharFormat format;
    // Zero means no colour of its own: the format then carries only the style.
    if (foreground != 0)
        format.setForeground(QBrush(QColor::fromRgba(foreground)));
    if (italic)
        format.setFontItalic(true);
    if (bold)
        format.setFontWeight(QFont::Bold);
    // The returned reference stays good when the map grows, because an unordered_map does not move
    // its elements on a rehash.
    return m_syntaxFormats.emplace(key, std::move(format)).first->second;
}

} // namespace velmor
