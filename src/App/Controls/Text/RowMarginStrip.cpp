/*
 * Hosts the area's margins in one widget, passing paints and pointer events on to them. m_grabbed
 * is the margin a press went to and m_hovered the one last under the pointer; moves go to the
 * grabbed one first. Each margin gets x from its own left edge, found by adding up the widths
 * before it.
 */
#include "App/Controls/Text/RowMarginStrip.h"

#include "App/Controls/Text/ILeftMargin.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace velmor {

RowMarginStrip::RowMarginStrip(RowTextArea& area)
    : QWidget(&area)
    , m_area(area)
{
    // Qt then skips erasing the background, so paintEvent must fill the whole exposed area, even
    // with no rows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and hovering would go unnoticed.
    setMouseTracking(true);
    hide();
}

void RowMarginStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    // The margins sit on the text's background, so that translucent fills look alike.
    painter.fillRect(exposed, m_area.Background());
    if (m_area.RowCount() == 0)
        return;
    const int scrollY = m_area.verticalScrollBar()->value();
    // Adding the scroll value turns strip positions into text positions: scrolled to 200, an
    // exposed 40 to 99 asks for the rows at 240 and 299.
    m_area.PaintMargins(painter, m_area.RowAt(scrollY + exposed.top()), m_area.RowAt(scrollY + exposed.bottom()));
}

ILeftMargin* RowMarginStrip::MarginAt(double x, int& left) const
{
    left = 0;
    for (ILeftMargin* margin : m_area.Margins()) {
        const int width = margin->MarginWidth();
        // The right edge belongs to the next margin: with widths 30 and 20, x = 30 finds the
        // second, with left = 30.
        if (x >= left && x < left + width)
            return margin;
        left += width;
    }
    return nullptr;
}

int RowMarginStrip::LeftOf(const ILeftMargin* margin) const
{
    int left = 0;
    for (const ILeftMargin* each : m_area.Margins()) {
        if (each == margin)
            return left;
        left += each->MarginWidth();
    }
    return left;
}

void RowMarginStrip::mousePressEvent(QMouseEvent* event)
{
    int left = 0;
    ILeftMargin* margin = MarginAt(event->position().x(), left);
    if (!margin) {
        event->ignore();
        return;
    }
    m_grabbed = margin;
    const QPointF at(event->position().x() - left, event->position().y());
    event->setAccepted(margin->MarginPress(event, at));
}

void RowMarginStrip::mouseMoveEvent(QMouseEvent* event)
{
    // A grab whose release never came (the button is up already) ends here.
    if (m_grabbed && event->buttons() == Qt::NoButton)
        EndGrab();
    int left = 0;
    ILeftMargin* under = MarginAt(event->position().x(), left);
    // A grabbed margin is not told that the pointer left; it keeps getting moves, with `over`
    // false.
    if (m_hovered && m_hovered != under && m_hovered != m_grabbed)
        m_hovered->MarginLeft();
    m_hovered = under;
    ILeftMargin* target = m_grabbed ? m_grabbed : under;
    if (!target)
        return;
    // The grabbed margin may not be the one under the pointer, so its own left edge is needed, and
    // x can be negative.
    const QPointF at(event->position().x() - LeftOf(target), event->position().y());
    target->MarginMove(event, at, target == under && rect().contains(event->position().toPoint()));
}

void RowMarginStrip::mouseReleaseEvent(QMouseEvent* event)
{
    ILeftMargin* margin = m_grabbed;
    // With several buttons down, the grab lasts until the last one is up.
    if (!margin || event->buttons() != Qt::NoButton)
        return;
    // Cleared before the call, so that a handler that hides the strip does not also get
    // MarginCaptureLost.
    m_grabbed = nullptr;
    margin->MarginRelease(event, QPointF(event->position().x() - LeftOf(margin), event->position().y()));
}

void RowMarginStrip::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_hovered && m_hovered != m_grabbed)
        m_hovered->MarginLeft();
    m_hovered = nullptr;
}

void RowMarginStrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the grab first, so the hovered margin can be told below without the exception
    // leaveEvent makes for a grabbed one.
    EndGrab();
    if (m_hovered)
        m_hovered->MarginLeft();
    m_hovered = nullptr;
}

void RowMarginStrip::EndGrab()
{
    if (ILeftMargin* margin = std::exchange(m_grabbed, nullptr))
        margin->MarginCaptureLost();
}

} // namespace velmor
