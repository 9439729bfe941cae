#include "App/Controls/Diff/InlineCard.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>
#include <cmath>

namespace velmor {

InlineCard::InlineCard(DiffInlineItemPtr item, InlineCardState state, QWidget* parent)
    : QFrame(parent)
    , m_item(std::move(item))
    , m_state(std::move(state))
{
}

void InlineCard::SetPlacement(int rows, double lineHeight)
{
    m_rows = rows;
    m_lineHeight = lineHeight;
}

int InlineCard::RowsAt(int width, double lineHeight) const
{
    QLayout* content = layout();
    if (!content || content->isEmpty() || lineHeight <= 0)
        return MinRows;
    const QMargins border = contentsMargins();
    const int inner = std::max(0, width - border.left() - border.right());
    const int height = content->hasHeightForWidth() ? content->totalHeightForWidth(inner) : content->totalSizeHint().height();
    const int rows = static_cast<int>(std::ceil((height + border.top() + border.bottom() + 6) / lineHeight));
    return std::clamp(rows, MinRows, MaxRows);
}

void InlineCard::CheckRows()
{
    if (m_rows > 0 && m_lineHeight > 0 && RowsAt(width(), m_lineHeight) != m_rows)
        emit RowsChanged();
}

void InlineCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    CheckRows();
}

bool InlineCard::event(QEvent* event)
{
    const bool handled = QFrame::event(event);
    // The content asked for another size: it may need another number of rows.
    if (event->type() == QEvent::LayoutRequest)
        CheckRows();
    return handled;
}

} // namespace velmor
