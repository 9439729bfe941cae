/*
 * Keeps a card's look and its row count in step with its content. The pane stores the rows and
 * line height it gave through SetPlacement; each resize or layout request then measures the
 * content again, and RowsChanged is emitted if the result differs from the stored rows.
 */
#include "App/Controls/Diff/InlineCard.h"

#include "App/Controls/Diff/CardFrame.h"
#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmor {

InlineCard::InlineCard(DiffInlineItemPtr item, InlineCardState state, QWidget* parent)
    : QFrame(parent)
    , m_item(std::move(item))
    , m_state(std::move(state))
{
    SetRegistry(nullptr);
}

void InlineCard::SetRegistry(const ResourceRegistry* registry)
{
    // Drops the connection to the previous source first, so a card repaints for one registry only.
    disconnect(m_registryChanged);
    m_registry = registry;
    const ResourceRegistry* source = registry ? registry : ResourceRegistry::Current();
    if (source)
        m_registryChanged = connect(source, &ResourceRegistry::Changed, this, qOverload<>(&QWidget::update));
    update();
}

void InlineCard::SetBorderKey(const QString& key)
{
    m_borderKey = key;
    const int border = key.isEmpty() ? 0 : 1;
    // The margins keep the layout off the border, and RowsAt reads them back as the border's
    // thickness.
    setContentsMargins(border, border, border, border);
    update();
}

void InlineCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush* fill = ResourceBrush(m_registry, ResourceKeys::DiffThreadBackground);
    const QBrush* border = m_borderKey.isEmpty() ? nullptr : ResourceBrush(m_registry, m_borderKey);
    CardFrame::Paint(painter, size(), fill, border, CornerRadius);
}

void InlineCard::ClipToCorners()
{
    // Children (a composer's editor, a scrolled thread) end at the rounded border.
    setMask(CardFrame::Mask(size(), CornerRadius));
}

void InlineCard::SetPlacement(int rows, double lineHeight)
{
    // Only stores the values and emits nothing, so the pane can call it while laying out.
    m_rows = rows;
    m_lineHeight = lineHeight;
}

int InlineCard::RowsAt(int width, double lineHeight) const
{
    QLayout* content = layout();
    if (!content || content->isEmpty() || lineHeight <= 0)
        return MinRows;
    // The layout's own measures: its "total" ones take the border off (and add it) again.
    const QMargins border = contentsMargins();
    const int inner = std::max(0, width - border.left() - border.right());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    // Content 100 high with a border needs 100 + 2 + 6 = 108 pixels; at a line height of 20 that
    // is 5.4 lines, so 6 rows.
    const int rows = static_cast<int>(std::ceil((height + border.top() + border.bottom() + 6) / lineHeight));
    return std::clamp(rows, MinRows, MaxRows);
}

void InlineCard::CheckRows()
{
    // Silent until the pane has placed the card. The new count is not stored here, so the signal
    // repeats at later checks until SetPlacement is given the matching rows.
    if (m_rows > 0 && m_lineHeight > 0 && RowsAt(width(), m_lineHeight) != m_rows)
        emit RowsChanged();
}

void InlineCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The mask is made for one size, so each resize needs a new one.
    ClipToCorners();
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
