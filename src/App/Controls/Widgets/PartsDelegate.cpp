/*
 * Paints rows from the parts a subclass lays out and turns mouse presses on those parts into
 * clicks. Attach ties the delegate to one view and filters its viewport's events. Each mouse event
 * is mapped to an index, then through OptionFor and PartAt to a part, using the same layout call
 * as paint. A press is remembered until its release, and PartClicked runs only if both hit the
 * same part of the same row.
 */
#include "App/Controls/Widgets/PartsDelegate.h"

#include "App/Controls/Binding/Bindings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace velmor {

PartsDelegate::PartsDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void PartsDelegate::Attach(QAbstractItemView* view)
{
    // The filter serves one viewport at a time, since eventFilter compares against m_view alone.
    if (m_view)
        m_view->viewport()->removeEventFilter(this);
    m_view = view;
    view->setItemDelegate(this);
    view->viewport()->installEventFilter(this);
}

std::optional<RowPart> PartsDelegate::PartAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint point) const
{
    if (!index.isValid())
        return std::nullopt;
    // Where visible parts overlap, the first in the list wins. Parts returns a fresh vector, so
    // the match can be moved out of it.
    for (RowPart& part : Parts(option, index)) {
        if (part.Visible && part.Rect.contains(point))
            return std::move(part);
    }
    return std::nullopt;
}

std::optional<RowPart> PartsDelegate::PartNamed(const QStyleOptionViewItem& option, const QModelIndex& index, const QString& name) const
{
    if (!index.isValid())
        return std::nullopt;
    // Hidden parts are found too, unlike in PartAt, so callers must look at Visible themselves.
    for (RowPart& part : Parts(option, index)) {
        if (part.Name == name)
            return std::move(part);
    }
    return std::nullopt;
}

QStyleOptionViewItem PartsDelegate::OptionFor(const QAbstractItemView& view, const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.widget = &view;
    option.rect = view.visualRect(index);
    // initFrom describes the whole view; its hover and focus would otherwise be taken for this
    // row's.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (view.selectionModel() && view.selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    return option;
}

void PartsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The style draws the row's ground (selection, hover, focus) without text or icon; the
    // parts go over it.
    QStyleOptionViewItem ground = option;
    initStyleOption(&ground, index);
    ground.text.clear();
    ground.icon = QIcon();
    ground.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &ground, painter, widget);

    for (const RowPart& part : Parts(option, index)) {
        if (!part.Visible || part.Rect.isEmpty())
            continue;
        // Each part starts from the same painter state, so a pen, font or clip set for one does
        // not reach the next.
        painter->save();
        PaintPart(*painter, option, index, part);
        painter->restore();
    }
}

bool PartsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::optional<RowPart> part = PartAt(option, index, event->pos());
    // Moving to a part without a tip must also take down the tip of the part before it.
    if (!part || part->ToolTip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // Outside text shows as typed, never as markup (escaped only when Qt would read it as
    // rich text: a plain tip shows its entities as they are written).
    QToolTip::showText(event->globalPos(), PlainToolTip(part->ToolTip), view->viewport());
    return true;
}

bool PartsDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_view || watched != m_view->viewport())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint point = mouse->position().toPoint();
    const QModelIndex index = m_view->indexAt(point);
    const std::optional<RowPart> part = PartAt(OptionFor(*m_view, index), index, point);
    const bool onClickable = part && part->Clickable;
    if (type == QEvent::MouseButtonRelease) {
        const bool click = onClickable && m_pressedIndex == index && m_pressedPart == part->Name;
        // A release belongs to the delegate whenever its press did, even if the pointer has left
        // the part; the view then never gets a release without its press.
        const bool wasPressed = m_pressedIndex.isValid();
        // Cleared before PartClicked runs, so the handler starts with no press pending.
        m_pressedIndex = QPersistentModelIndex();
        m_pressedPart.clear();
        if (click)
            PartClicked(index, *part);
        return wasPressed;
    }
    if (!onClickable)
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_pressedIndex = index;
        m_pressedPart = part->Name;
    }
    // A double click is swallowed but not remembered: press, release, double click, release gives
    // one PartClicked, as the last release finds no pressed part.
    return true;
}

} // namespace velmor
