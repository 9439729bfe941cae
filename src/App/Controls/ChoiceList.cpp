/*
 * Keeps a list of texts, one toggle per text and a selected index in step. Clicks and callers both
 * go through SetSelectedIndex, which sets the toggles first and then emits the change. SetItems
 * replaces all toggles but keeps an index that still fits.
 */
#include "App/Controls/ChoiceList.h"

#include "App/Controls/Widgets/OneWayToggle.h"

#include <QBoxLayout>

namespace velmor {

ChoiceList::ChoiceList(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ChoiceList::SetItems(const QStringList& items)
{
    // The old items leave the row at once, not when they are deleted.
    for (OneWayToggle* item : m_itemWidgets) {
        m_layout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_itemWidgets.clear();
    // The selection is kept by position, not by text: index 2 survives a change from 3 items to 4,
    // but a change to 2 items resets it to -1.
    m_items = items;
    // A selection the new items do not reach is dropped.
    const bool dropped = m_selectedIndex >= static_cast<int>(items.size());
    if (dropped)
        m_selectedIndex = -1;
    for (int index = 0; index < items.size(); ++index) {
        OneWayToggle* item = MakeItem(items[index]);
        item->setChecked(index == m_selectedIndex);
        connect(item, &OneWayToggle::clicked, this, [this, index] { SetSelectedIndex(index); });
        m_layout->addWidget(item);
        m_itemWidgets.push_back(item);
    }
    // Emitted last, so that receivers find the new toggles in place.
    if (dropped)
        emit SelectedIndexChanged(-1);
}

void ChoiceList::SetSelectedIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(m_items.size()))
        index = -1;
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    for (std::size_t i = 0; i < m_itemWidgets.size(); ++i)
        m_itemWidgets[i]->setChecked(static_cast<int>(i) == index);
    emit SelectedIndexChanged(index);
}

} // namespace velmor
