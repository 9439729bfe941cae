#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QBoxLayout;

namespace velmor {

class OneWayToggle;

// A row or column of items of which one is selected: a click selects its item. The items
// are toggles whose checked state follows `SelectedIndex` alone. Subclasses make the items
// and paint the look.
class ChoiceList : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex NOTIFY SelectedIndexChanged)

public:
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    // -1 selects nothing.
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int index);

    const std::vector<OneWayToggle*>& ItemWidgets() const { return m_itemWidgets; }

signals:
    void SelectedIndexChanged(int index);

protected:
    ChoiceList(Qt::Orientation orientation, QWidget* parent);
    virtual OneWayToggle* MakeItem(const QString& text) = 0;
    QBoxLayout* ItemLayout() const { return m_layout; }

private:
    QStringList m_items;
    std::vector<OneWayToggle*> m_itemWidgets;
    int m_selectedIndex = -1;
    QBoxLayout* m_layout;
};

} // namespace velmor
