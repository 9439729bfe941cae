/*
 * Supplies an icon-over-text page item, the list that creates such items, and a small painted dot.
 * A tab's colours are keys kept in the tab and applied again whenever its checked state or the
 * keys change, so the icon and the label stay in step with the selection.
 */
#include "Views/SettingsNavigation.h"

#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace velmor {

UpdateDot::UpdateDot(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdateDot"));
    setFixedSize(8, 8);
    // Clicks on the dot go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UpdateDot::paintEvent(QPaintEvent*)
{
    // The brush is fetched at each paint, so a repaint picks up a changed accent; without one
    // nothing is drawn.
    const QBrush* accent = ResourceBrush(ResourceKeys::AccentBrush);
    if (!accent)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*accent);
    painter.drawEllipse(QRectF(rect()));
}

PageTab::PageTab(const QString& text, QWidget* parent)
    : OneWayToggle(parent)
    , m_icon(new Icon(this))
    , m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("PageTab"));
    setCheckable(true);
    setAccessibleName(text);
    m_icon->setObjectName(QStringLiteral("PageTabIcon"));
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("PageTabText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    // Icon and label both let the mouse through, so a press anywhere on the tab reaches the button
    // itself.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addStretch(1);
    stack->addWidget(m_icon, 0, Qt::AlignHCenter);
    stack->addWidget(m_label, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    connect(this, &QAbstractButton::toggled, this, &PageTab::ApplyTone);
}

void PageTab::SetIconKey(const QString& key)
{
    m_icon->SetDataKey(key);
}

void PageTab::SetTones(const QString& icon, const QString& selectedIcon, const QString& text, const QString& selectedText)
{
    m_iconTone = icon;
    m_selectedIconTone = selectedIcon;
    m_textTone = text;
    m_selectedTextTone = selectedText;
    // Needed because toggled fires only on a change: an already checked tab would keep its old
    // colours.
    ApplyTone();
}

void PageTab::ApplyTone()
{
    m_icon->SetForegroundKey(isChecked() ? m_selectedIconTone : m_iconTone);
    const QString tone = isChecked() ? m_selectedTextTone : m_textTone;
    // Qt does not re-evaluate style sheet rules when a property changes, so the label is
    // unpolished and polished again. An unchanged tone skips that work.
    if (m_label->property("tone").toString() != tone) {
        m_label->setProperty("tone", tone);
        m_label->style()->unpolish(m_label);
        m_label->style()->polish(m_label);
    }
}

PageTabList::PageTabList(Qt::Orientation orientation, QWidget* parent)
    : ChoiceList(orientation, parent)
{
    // Tabs across the top gather in the middle; a list down the side starts at the top.
    ItemLayout()->setAlignment(orientation == Qt::Horizontal ? Qt::AlignHCenter : Qt::AlignTop);
}

OneWayToggle* PageTabList::MakeItem(const QString& text)
{
    return new PageTab(text, this);
}

} // namespace velmor
