#pragma once

#include <QWidget>

namespace velmor {

// The narrow strip at the right edge that marks where the changes and cards are.
class OverviewRuler : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewRuler(QWidget* parent = nullptr);

    // Paints again from the diff control's current rows.
    void Redraw() { update(); }
};

} // namespace velmor
