#pragma once

#include "App/Controls/Model/MinimapBars.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace velmor {

class DiffView;

// The strip at the right of the panes that shows the whole file in miniature: a bar per
// pixel row, as long as its lines and coloured by their change, under a frame over the rows
// in view. The bars are painted once per rebuild, size, pixel ratio or theme into an image;
// a scroll repaints only that image and the frame. A press or drag scrolls there.
class DiffMinimap : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 76;

    explicit DiffMinimap(DiffView* view);

    // The rows or their colours changed: the bars are painted again.
    void Redraw();

    double Pitch() const;
    int RowAt(double y) const;
    std::optional<MinimapRowFace> Describe(int row) const;
    // The bars of the current rows and height.
    const std::vector<MinimapBar>& Bars();
    // The frame over the rows in view, in the minimap's pixels; none without a pane.
    std::optional<QRectF> Frame() const;
    // How many times the bars were painted into the image.
    int ImageBuilds() const { return m_imageBuilds; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int RowCount() const;
    void EnsureImage();

    DiffView& m_view;
    std::vector<MinimapBar> m_bars;
    bool m_barsValid = false;
    int m_barsHeight = -1;
    QImage m_image;
    bool m_imageValid = false;
    int m_imageBuilds = 0;
};

} // namespace velmor
