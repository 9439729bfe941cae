#pragma once

#include <QWidget>

namespace velmor {

// The strip at the right of the panes that shows the whole file in miniature.
class DiffMinimap : public QWidget
{
    Q_OBJECT

public:
    explicit DiffMinimap(QWidget* parent = nullptr);

    // Paints again from the diff control's current rows.
    void Redraw() { update(); }
};

} // namespace velmor
