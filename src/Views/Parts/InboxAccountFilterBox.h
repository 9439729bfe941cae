#pragma once

#include <QComboBox>

namespace velmor {

// The inbox's account choice. Closed, it reads "Account:" and the chosen label behind a
// filter icon, both cues in the secondary text colour, or the accent colour while it
// carries the style class "active"; its list shows the bare labels.
class InboxAccountFilterBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit InboxAccountFilterBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The width the icon and "Account:" take before the label.
    int CueWidth() const;
};

} // namespace velmor
