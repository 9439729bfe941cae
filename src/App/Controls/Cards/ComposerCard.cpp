/*
 * Builds a card from a title and a composer made elsewhere, and hands the keyboard to the
 * composer's text input once. The constructor words the title from the item's zero-based lines and
 * stacks both in a layout; the first show event then looks the input up and focuses it.
 */
#include "App/Controls/Cards/ComposerCard.h"

#include "App/Themes/ResourceKeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velmor {

namespace {

bool IsTextBox(const QWidget* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

} // namespace

ComposerCard::ComposerCard(DiffInlineItemPtr item, InlineCardState state, QWidget* composer, QWidget* parent)
    : InlineCard(std::move(item), std::move(state), parent)
    , m_title(new QLabel(this))
    , m_composer(composer)
{
    setObjectName(QStringLiteral("Card:") + Item()->Id);
    SetBorderKey(ResourceKeys::DiffCommentAccent.toString());
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(TitleFor(Item()->StartLine(), Item()->Line));
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 10, 14, 10);
    stack->setSpacing(8);
    stack->addWidget(m_title);
    stack->addWidget(composer);
}

QString ComposerCard::TitleFor(int firstLine, int line)
{
    if (line < 0)
        return QStringLiteral("Comment on this file");
    if (line == firstLine)
        return QStringLiteral("Comment on line %1").arg(line + 1);
    return QStringLiteral("Comment on lines %1\u2013%2").arg(firstLine + 1).arg(line + 1);
}

QWidget* ComposerCard::Input() const
{
    // The QPointer turns null if the composer is deleted before the card.
    if (!m_composer)
        return nullptr;
    if (IsTextBox(m_composer))
        return m_composer;
    for (QWidget* child : m_composer->findChildren<QWidget*>()) {
        if (IsTextBox(child))
            return child;
    }
    return nullptr;
}

void ComposerCard::showEvent(QShowEvent* event)
{
    InlineCard::showEvent(event);
    if (m_focusGiven)
        return;
    // Set even when no input is found, so showing the card again does not pull the focus from
    // where the user has moved it.
    m_focusGiven = true;
    if (QWidget* input = Input())
        input->setFocus(Qt::OtherFocusReason);
}

} // namespace velmor
