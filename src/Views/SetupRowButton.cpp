/*
 * Keeps a label's style class in step with the button's hover and enabled state. The event
 * handlers call the base class first and then recompute the class from scratch, so the order in
 * which events arrive does not matter.
 */
#include "Views/SetupRowButton.h"

#include "App/Controls/Widgets/StyleClass.h"

#include <QEvent>
#include <QLabel>

namespace velmor {

SetupRowButton::SetupRowButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SetupRowButton::SetHoverLabel(QLabel* label)
{
    m_hoverLabel = label;
    UpdateUnderline();
}

// QAbstractButton leaves this pure virtual; the empty body lets the child widgets provide the
// whole look.
void SetupRowButton::paintEvent(QPaintEvent*)
{
}

void SetupRowButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    UpdateUnderline();
}

void SetupRowButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    UpdateUnderline();
}

void SetupRowButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateUnderline();
}

void SetupRowButton::UpdateUnderline()
{
    if (!m_hoverLabel)
        return;
    // The window's style sheet underlines a label of this class.
    SetStyleClass(m_hoverLabel, QStringLiteral("hover"), isEnabled() && underMouse());
}

} // namespace velmor
