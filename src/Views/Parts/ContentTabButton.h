#pragma once

#include "App/Controls/TabButton.h"

class QHBoxLayout;

namespace velmor {

// A tab whose content is a row of widgets in its own layout rather than a text: it takes
// its size from that row, up to the widest a style allows, and shrinks to MinimumWidth
// before a strip that lacks room clips it.
class ContentTabButton : public TabButton
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 96;

    explicit ContentTabButton(QWidget* parent = nullptr);

    // The row the tab's children go in: 12 pixels in from either side, 8 apart.
    QHBoxLayout* ContentLayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace velmor
