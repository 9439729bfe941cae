#pragma once

#include <QPushButton>

namespace velmor {

// A checkable button whose checked state only its owner sets (through a binding): a
// click reports `clicked` for a command to act on, but does not flip the state, so the
// button never shows a choice the view model has not made.
class OneWayToggle : public QPushButton
{
    Q_OBJECT

public:
    explicit OneWayToggle(QWidget* parent = nullptr);
    explicit OneWayToggle(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};

} // namespace velmor
