/*
 * Draws the diff's rows as small bars in a cached image, lays a frame for the visible part over it
 * and scrolls the view when pressed or dragged. Redraw only marks the caches as stale. The next
 * paint goes through EnsureImage, which fetches the bars from Bars and paints them again if
 * needed. Pitch ties rows to pixels for the bars, the frame and the pointer alike, so all three
 * agree.
 */
#include "App/Controls/Diff/DiffMinimap.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmor {

DiffMinimap::DiffMinimap(DiffView* view)
    : QWidget(view)
    , m_view(*view)
{
    setObjectName(QStringLiteral("DiffMinimap"));
    setFixedWidth(Width);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void DiffMinimap::Redraw()
{
    m_barsValid = false;
    m_imageValid = false;
    update();
}

int DiffMinimap::RowCount() const
{
    return m_view.Model() ? static_cast<int>(m_view.Model()->Rows().size()) : 0;
}

double DiffMinimap::Pitch() const
{
    return MinimapBars::Pitch(RowCount(), height());
}

int DiffMinimap::RowAt(double y) const
{
    return MinimapBars::RowAt(y, Pitch(), RowCount());
}

std::optional<MinimapRowFace> DiffMinimap::Describe(int row) const
{
    if (row < 0 || row >= RowCount())
        return std::nullopt;
    return MinimapBars::Describe(*m_view.Model(), row);
}

const std::vector<MinimapBar>& DiffMinimap::Bars()
{
    // The height belongs to the check because the pitch depends on it, so a resize rebuilds the
    // bars without a call to Redraw.
    if (!m_barsValid || m_barsHeight != height()) {
        m_bars = RowCount() > 0 ? MinimapBars::Build(*m_view.Model(), Pitch()) : std::vector<MinimapBar>();
        m_barsValid = true;
        m_barsHeight = height();
    }
    return m_bars;
}

std::optional<QRectF> DiffMinimap::Frame() const
{
    if (m_view.Panes().empty() || RowCount() == 0)
        return std::nullopt;
    const RowTextArea& editor = m_view.Panes().front()->Editor();
    const double lineHeight = editor.LineHeight();
    if (lineHeight <= 0)
        return std::nullopt;
    const double pitch = Pitch();
    // The first pane's scroll offset is turned into rows and then into minimap pixels: offset 400
    // at line height 20 is row 20, which at pitch 3 lies 60 below the margin.
    const double top = editor.ScrollOffset().y() / lineHeight * pitch + MinimapBars::Margin - 2;
    // At least 8 high, so that the frame stays visible over a very long file.
    const double frameHeight = std::max(8.0, editor.viewport()->height() / lineHeight * pitch + 4);
    return QRectF(2, top, Width - 4, frameHeight);
}

void DiffMinimap::EnsureImage()
{
    const qreal ratio = devicePixelRatioF();
    // Counted in device pixels to keep the bars sharp: at ratio 1.5 the width of 76 becomes 114.
    const QSize pixels = size() * ratio;
    if (m_imageValid && m_image.size() == pixels && m_image.devicePixelRatio() == ratio && m_barsHeight == height())
        return;
    m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::transparent);
    ++m_imageBuilds;
    // Set before the return for empty bars, so that an empty image is kept as well and not made
    // again at each paint.
    m_imageValid = true;
    const std::vector<MinimapBar>& bars = Bars();
    if (bars.empty())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const DiffPalette& palette = m_view.Palette();
    const double barHeight = MinimapBars::BarHeight(Pitch());
    for (const MinimapBar& bar : bars) {
        // A key without a brush in the palette leaves its bar out.
        if (const QBrush* brush = palette.Get(bar.Key)) {
            painter.setBrush(*brush);
            painter.drawRoundedRect(QRectF(MinimapBars::BarLeft, bar.Y, bar.Width, barHeight), 1, 1);
        }
    }
}

void DiffMinimap::paintEvent(QPaintEvent*)
{
    if (RowCount() == 0)
        return;
    EnsureImage();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_image);
    const std::optional<QRectF> frame = Frame();
    if (!frame)
        return;
    const DiffPalette& palette = m_view.Palette();
    const QBrush* fill = palette.Get(DiffPalette::Key::MinimapViewport);
    const QBrush* border = palette.Get(DiffPalette::Key::MinimapViewportBorder);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill ? *fill : QBrush(Qt::NoBrush));
    painter.setPen(border ? QPen(*border, 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(*frame, 3, 3);
}

void DiffMinimap::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Lets the press go on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    m_view.ScrollToRow(RowAt(event->position().y()));
}

void DiffMinimap::mouseMoveEvent(QMouseEvent* event)
{
    // The press grabbed the pointer: moves come here while the button is held.
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    m_view.ScrollToRow(RowAt(event->position().y()));
}

} // namespace velmor
