#pragma once

#include "App/Controls/Text/IBackgroundRenderer.h"

namespace velmor {

class DiffPane;

// Paints under each row of a diff pane: the row's colour by kind, the note chip of a moved
// block's first line and the changed character ranges.
class DiffBackgroundRenderer final : public IBackgroundRenderer
{
public:
    // Chip text size in pixels, its padding and its margin from the right edge.
    static constexpr int ChipFontPixels = 11;
    static constexpr double ChipPadding = 6;
    static constexpr double ChipMargin = 8;

    explicit DiffBackgroundRenderer(DiffPane& pane)
        : m_pane(pane)
    {
    }

    void DrawBackground(QPainter& painter, const RowTextArea& area, int row, const QRectF& rowRect) override;

private:
    void DrawChip(QPainter& painter, const QString& note, const QRectF& rowRect) const;
    void DrawRanges(QPainter& painter, const RowTextArea& area, int row, const QRectF& rowRect) const;

    DiffPane& m_pane;
};

} // namespace velmor
