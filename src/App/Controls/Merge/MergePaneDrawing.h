#pragma once

#include "App/Controls/Merge/MergePane.h"
#include "App/Controls/Text/GutterNumbers.h"
#include "App/Controls/Text/IBackgroundRenderer.h"
#include "App/Controls/Text/ILeftMargin.h"


namespace velmor {

// Opaque grey (#FF808080): what a gutter text is drawn in when its brush key is missing.
inline constexpr QRgb MissingMarkerRgba = 0xFF808080;

// Paints each row's band (by the pane's `Background` key) across the text area; a key
// that is missing gives no band.
class MergePane::Renderer final : public IBackgroundRenderer
{
public:
    explicit Renderer(const MergePane& pane)
        : m_pane(pane)
    {
    }

    void DrawBackground(QPainter& painter, const RowTextArea& area, int row, const QRectF& rowRect) override;

private:
    const MergePane& m_pane;
};

// The first margin of a pane: 60 pixels holding the row's band, the line number of the
// pane's own version (right edge at x 38) and the marker glyph (centred in x 44–60), both
// in the marker's brush.
class MergePane::Gutter final : public ILeftMargin
{
public:
    static constexpr int Width = 60;
    static constexpr double NumberRight = 38;
    static constexpr double MarkerLeft = 44;
    static constexpr double MarkerWidth = 16;

    explicit Gutter(const MergePane& pane)
        : m_pane(pane)
    {
    }

    void Measure(const RowTextArea& area) override;
    int MarginWidth() const override { return Width; }
    void PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow) override;

private:
    const MergePane& m_pane;
    GutterNumbers m_numbers;
};

} // namespace velmor
