/*
 * ShowAt sizes the panel to its content, picks a place beside the anchor in global coordinates and
 * only then shows it. The signals come from the show and hide events, so Closed is also sent when
 * the pop-up closes by itself.
 */
#include "App/Controls/Widgets/Flyout.h"

#include <QScreen>

#include <algorithm>

namespace velmor {

Flyout::Flyout(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
}

void Flyout::ShowAt(QWidget* anchor, Edge edge)
{
    m_anchor = anchor;
    adjustSize();
    const QSize size = this->size();
    const int x = edge == Edge::Left ? 0 : anchor->width() - size.width();
    const QPoint below = anchor->mapToGlobal(QPoint(x, anchor->height()));
    const QPoint above = anchor->mapToGlobal(QPoint(x, -size.height()));
    QPoint position = below;
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // When neither side has room, the panel stays below.
        if (below.y() + size.height() > available.bottom() + 1 && above.y() >= available.top())
            position = above;
        // The left limit is applied last, so a panel wider than the screen keeps its left part
        // visible.
        position.setX(std::max(available.left(), std::min(position.x(), available.right() + 1 - size.width())));
    }
    // The geometry, not move(): a window's position would include a frame.
    setGeometry(QRect(position, size));
    show();
    activateWindow();
}

void Flyout::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    emit Opened();
}

void Flyout::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit Closed();
}

} // namespace velmor
