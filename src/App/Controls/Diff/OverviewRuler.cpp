/*
 * Maps the rows of a DiffView onto a narrow strip, paints their marks there and turns a left press
 * into a scroll. Rows, brushes and row ids are read from the view on each use; the tick list is
 * kept here, built by Ticks() when first needed after Redraw() and reused until the next one.
 * Whoever changes the rows or their colours has to call Redraw(), since a plain update() would
 * paint the old ticks again.
 */
#include "App/Controls/Diff/OverviewRuler.h"

#include "App/Controls/Diff/DiffView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmor {

OverviewRuler::OverviewRuler(DiffView* view)
    : QWidget(view)
    , m_view(*view)
{
    setObjectName(QStringLiteral("OverviewRuler"));
    setFixedWidth(Width);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void OverviewRuler::Redraw()
{
    m_ticksValid = false;
    update();
}

int OverviewRuler::RowCount() const
{
    return m_view.Model() ? static_cast<int>(m_view.Model()->Rows().size()) : 0;
}

int OverviewRuler::RowAt(double y) const
{
    return RulerTicks::RowAt(y, height(), RowCount());
}

const QBrush* OverviewRuler::Brush(int row) const
{
    // Without a model RowCount() is 0, so this test also keeps the dereference of Model() below
    // from being reached.
    if (row < 0 || row >= RowCount())
        return nullptr;
    const std::optional<DiffPaletteKey> key = RulerTicks::KeyOf(m_view.Model()->Rows()[static_cast<size_t>(row)], m_view.ItemsById());
    return key ? m_view.Palette().Get(*key) : nullptr;
}

const std::vector<RulerTick>& OverviewRuler::Ticks()
{
    if (!m_ticksValid) {
        m_ticks = RowCount() > 0 ? RulerTicks::Build(*m_view.Model(), m_view.ItemsById()) : std::vector<RulerTick>();
        m_ticksValid = true;
    }
    return m_ticks;
}

void OverviewRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const DiffPalette& palette = m_view.Palette();
    if (const QBrush* background = palette.Get(DiffPalette::Key::FoldBackground))
        painter.fillRect(rect(), *background);
    const int count = RowCount();
    if (count == 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A large diff has thousands of ticks on a ruler a thousand pixels high: ticks of one
    // colour that follow each other and touch are drawn as one mark.
    const QBrush* runBrush = nullptr;
    RulerTicks::Span run;
    const auto drawRun = [&] {
        if (runBrush) {
            painter.setBrush(*runBrush);
            painter.drawRoundedRect(QRectF(RulerTicks::Inset, run.Top, Width - 2 * RulerTicks::Inset, run.Height), 1, 1);
        }
    };
    for (const RulerTick& tick : Ticks()) {
        const QBrush* brush = palette.Get(tick.Key);
        if (!brush)
            continue;
        const RulerTicks::Span span = RulerTicks::Place(tick, height(), count);
        // Brushes are compared by address, so two keys with separate brushes of the same colour
        // start separate marks.
        if (brush == runBrush && span.Top <= run.Top + run.Height) {
            // The top stays and the bottom moves to the lower of the two: a run at 10 of height 3
            // joined by a tick at 12 of height 4 becomes 12 + 4 - 10 = 6 high. The maximum keeps a
            // short tick from shrinking the run.
            run.Height = std::max(run.Height, span.Top + span.Height - run.Top);
            continue;
        }
        drawRun();
        runBrush = brush;
        run = span;
    }
    // The loop draws a run when the next one starts, so the last is still pending here.
    drawRun();
}

void OverviewRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_view.ScrollToRow(RowAt(event->position().y()));
}

} // namespace velmor
