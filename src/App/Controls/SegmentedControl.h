#pragma once

#include "App/Controls/ChoiceList.h"
#include "App/Controls/Widgets/OneWayToggle.h"

namespace velmor {

// One item of a segmented control, named "SegmentedItem": secondary text on a clear
// ground; under the pointer the selection fill; selected, the selection fill, primary
// semibold text and a 16 × 3 accent pip centred at the bottom.
class SegmentedItem : public OneWayToggle
{
    Q_OBJECT

public:
    explicit SegmentedItem(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A horizontal choice of a few items in one framed strip ("segmented"): the control fill
// and stroke, the control corner radius, as high as toolbar controls.
class SegmentedControl : public ChoiceList
{
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    OneWayToggle* MakeItem(const QString& text) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmor
