#pragma once

#include <QWidget>

namespace velmor {

// The three caption buttons of the macOS look, left to right: close, minimise and
// maximise, as filled dots in their fixed colours that show their mark while the pointer
// is over the group. They act on the window they are in.
class MacCaptionButtons final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Diameter = 12;
    static constexpr int Spacing = 8;

    explicit MacCaptionButtons(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace velmor
