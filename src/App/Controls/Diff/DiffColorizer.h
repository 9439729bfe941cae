#pragma once

#include "App/Controls/Text/ILineTransformer.h"

#include <QTextCharFormat>

#include <cstdint>
#include <unordered_map>

namespace velmor {

class DiffPane;

// Colours the text of a diff pane's rows: hunk headers and folds in their own colours,
// other rows with the file's syntax colours and styles.
class DiffColorizer final : public ILineTransformer
{
public:
    explicit DiffColorizer(DiffPane& pane)
        : m_pane(pane)
    {
    }

    void Transform(int row, const QString& text, QList<QTextLayout::FormatRange>& formats) const override;

private:
    // One format per colour and style, made on first use: a page asks for hundreds of
    // spans, and formats that share their data are cheap to copy, compare and index in a
    // layout. Syntax colours do not depend on the theme, so the formats never go stale.
    const QTextCharFormat& SyntaxFormat(std::uint32_t foreground, bool italic, bool bold) const;

    DiffPane& m_pane;
    mutable std::unordered_map<std::uint64_t, QTextCharFormat> m_syntaxFormats;
};

} // namespace velmor
