/*
 * Sizes a tab from the row of widgets laid out inside it. The paddings live in fields, so they can
 * be set before or after ContentLayout creates the row.
 */
#include "Views/Parts/ContentTabButton.h"

#include <QHBoxLayout>

#include <algorithm>

namespace velmor {

ContentTabButton::ContentTabButton(QWidget* parent)
    : TabButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Reached with Tab; a click does not take the focus from the diff.
    setFocusPolicy(Qt::TabFocus);
}

// Call it once per tab, as a widget holds one layout.
QHBoxLayout* ContentTabButton::ContentLayout()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m_leftPadding, 0, m_rightPadding, 0);
    row->setSpacing(8);
    return row;
}

void ContentTabButton::SetLeftPadding(int padding)
{
    m_leftPadding = padding;
    ApplyPadding();
}

void ContentTabButton::SetRightPadding(int padding)
{
    m_rightPadding = padding;
    ApplyPadding();
}

void ContentTabButton::ApplyPadding()
{
    // Without a row yet, the fields keep the value until ContentLayout reads them.
    if (layout())
        layout()->setContentsMargins(m_leftPadding, 0, m_rightPadding, 0);
}

QSize ContentTabButton::sizeHint() const
{
    if (!layout())
        return TabButton::sizeHint();
    const QSize content = layout()->sizeHint();
    return {std::min(content.width(), maximumWidth()), std::max(content.height(), minimumHeight())};
}

QSize ContentTabButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // A hint of 240 gives a minimum of 96; a hint of 60 stays 60.
    return {std::min(hint.width(), MinimumWidth), hint.height()};
}

} // namespace velmor
