#pragma once

#include <QAbstractButton>

class QLabel;

namespace velmor {

// A transparent button whose content is the widgets of its own layout, so that the whole
// row reacts to the pointer (the setup window's step rows and "Skip setup"). Its label
// has the style class "hover" while the pointer is over the enabled button.
class SetupRowButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SetupRowButton(QWidget* parent = nullptr);

    // The label that underlines on hover.
    void SetHoverLabel(QLabel* label);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateUnderline();

    QLabel* m_hoverLabel = nullptr;
};

} // namespace velmor
