#pragma once

#include "App/ViewModels/ReviewSection.h"

#include <QWidget>

class QBoxLayout;
class QLabel;

namespace velmor {

class OneWayToggle;

// The rail of a pull-request document's sections (data context: the document): five small
// buttons, Overview, Files, Updates, Commits and Threads, each with its icon, three with a
// count badge. The shown section's button is checked; a click shows its section, even the
// one shown. A document without a pull request shows an empty rail.
class NavRailView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation Orientation READ Orientation WRITE SetOrientation)

public:
    explicit NavRailView(QWidget* parent = nullptr);

    // A column (the default) or a row of buttons.
    Qt::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(Qt::Orientation orientation);

    // The panel of the five buttons, named "Items".
    QWidget* Items() const { return m_items; }
    OneWayToggle* Button(ReviewSection section) const;
    // The badge of Files, Updates or Threads; null for the others.
    QLabel* Badge(ReviewSection section) const;

private:
    OneWayToggle* AddButton(ReviewSection section, const QString& name, const QString& iconKey, const QString& checkedPath);
    QLabel* AddBadge(OneWayToggle* button, const QString& name, const QString& textPath, const QString& visiblePath, const QString& fallback);

    QWidget* m_items;
    QBoxLayout* m_stack;
    Qt::Orientation m_orientation = Qt::Vertical;
};

} // namespace velmor
