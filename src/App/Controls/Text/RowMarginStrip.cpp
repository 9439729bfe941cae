#include "App/Controls/Text/RowMarginStrip.h"

#include "App/Controls/Text/RowTextArea.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace velmor {

RowMarginStrip::RowMarginStrip(RowTextArea& area)
    : QWidget(&area)
    , m_area(area)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void RowMarginStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette().base());
    if (m_area.RowCount() == 0)
        return;
    const int scrollY = m_area.verticalScrollBar()->value();
    m_area.PaintMargins(painter, m_area.RowAt(scrollY + exposed.top()), m_area.RowAt(scrollY + exposed.bottom()));
}

} // namespace velmor
