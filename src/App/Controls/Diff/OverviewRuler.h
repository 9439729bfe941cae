#pragma once

#include "App/Controls/Model/RulerTicks.h"

#include <QWidget>

namespace velmor {

class DiffView;

// The narrow strip at the right edge that maps every row onto its height and marks the
// runs of changed rows and the review cards. Ticks are made once per rebuild; a press
// scrolls there.
class OverviewRuler : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 12;

    explicit OverviewRuler(DiffView* view);

    // The rows or their colours changed: the ticks are made again.
    void Redraw();

    int RowAt(double y) const;
    // The tick colour of one row, or null.
    const QBrush* Brush(int row) const;
    const std::vector<RulerTick>& Ticks();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int RowCount() const;

    DiffView& m_view;
    std::vector<RulerTick> m_ticks;
    bool m_ticksValid = false;
};

} // namespace velmor
