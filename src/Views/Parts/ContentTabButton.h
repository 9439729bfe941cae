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
    // The room left and right of the content row; a look's rules set them
    // ("qproperty-LeftPadding: 10;").
    Q_PROPERTY(int LeftPadding READ LeftPadding WRITE SetLeftPadding)
    Q_PROPERTY(int RightPadding READ RightPadding WRITE SetRightPadding)

public:
    static constexpr int MinimumWidth = 96;

    explicit ContentTabButton(QWidget* parent = nullptr);

    // The row the tab's children go in: the paddings in from either side (12 unless a
    // look sets them), 8 apart.
    QHBoxLayout* ContentLayout();

    int LeftPadding() const { return m_leftPadding; }
    void SetLeftPadding(int padding);
    int RightPadding() const { return m_rightPadding; }
    void SetRightPadding(int padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void ApplyPadding();

    int m_leftPadding = 12;
    int m_rightPadding = 12;
};

} // namespace velmor
