// The inbox page's keyboard: Up, Down, Home and End between the rows, and the focus kept
// on the same pull request when the rows are rebuilt.
#include "Views/Parts/InboxView.h"

#include "App/Controls/Widgets/StyleClass.h"
#include "Views/Parts/InboxRowButton.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

namespace {

// Where the user types or chooses: a rebuild leaves the focus there.
bool IsTypingOrChoosing(const QWidget* focused)
{
    if (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QComboBox*>(focused) ||
        qobject_cast<const QPlainTextEdit*>(focused) || qobject_cast<const QTextEdit*>(focused))
        return true;
    // An item of an open combo box's list: the list lives in the combo box's popup.
    for (const QWidget* ancestor = focused ? focused->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const QComboBox*>(ancestor))
            return true;
    }
    return false;
}

constexpr Qt::KeyboardModifiers NavigationBlockers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

bool InboxView::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        UpdateWindow();
        break;
    default:
        break;
    }
    return result;
}

void InboxView::UpdateWindow()
{
    // In a window means placed in one (not a window of its own) and shown there.
    QWidget* window = parentWidget() && isVisible() ? this->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        qApp->removeEventFilter(this);
    m_window = window;
    if (m_window)
        qApp->installEventFilter(this);
}

bool InboxView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    // A key press travels from the focused widget (or the window, with none) up through
    // its ancestors; it is seen once, at its first receiver, before that widget acts.
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* focused = FocusedElement();
    if (receiver->window() != m_window || receiver != (focused ? focused : m_window.data()))
        return false;
    return OnWindowKeyDown(static_cast<QKeyEvent*>(event));
}

QWidget* InboxView::FocusedElement() const
{
    return m_window ? m_window->focusWidget() : nullptr;
}

bool InboxView::IsWindowItself(const QWidget* focused) const
{
    return !focused || focused == m_window || focused == this;
}

bool InboxView::OnWindowKeyDown(QKeyEvent* event)
{
    if (event->modifiers() & NavigationBlockers)
        return false;
    if (!isVisible())
        return false;
    const std::vector<InboxRowButton*> rows = RowButtons();
    QWidget* focused = FocusedElement();
    const auto found = std::find(rows.begin(), rows.end(), focused);
    const std::optional<int> current = found == rows.end() ? std::nullopt : std::optional<int>(static_cast<int>(found - rows.begin()));
    // Another control has the focus: the key is its own.
    if (!current && !IsWindowItself(focused))
        return false;

    std::optional<int> target;
    switch (event->key()) {
    case Qt::Key_Down:
        target = current ? *current + 1 : 0;
        break;
    case Qt::Key_Up:
        if (current)
            target = *current - 1;
        break;
    case Qt::Key_Home:
        if (current)
            target = 0;
        break;
    case Qt::Key_End:
        if (current)
            target = static_cast<int>(rows.size()) - 1;
        break;
    default:
        break;
    }
    if (!target || rows.empty())
        return false;
    MoveFocusTo(rows[static_cast<size_t>(std::clamp(*target, 0, static_cast<int>(rows.size()) - 1))]);
    event->accept();
    return true;
}

void InboxView::OnRowGotFocus(InboxRowButton* row)
{
    m_rememberedUrl = row->Item().WebUrl;
}

void InboxView::FocusAfterRebuild()
{
    if (!isVisible())
        return;
    QWidget* focused = FocusedElement();
    if (IsTypingOrChoosing(focused))
        return;
    const std::vector<InboxRowButton*> rows = RowButtons();
    InboxRowButton* target = nullptr;
    if (IsWindowItself(focused)) {
        const auto remembered = std::find_if(rows.begin(), rows.end(), [this](InboxRowButton* row) { return row->Item().WebUrl == m_rememberedUrl; });
        target = remembered == rows.end() ? nullptr : *remembered;
    } else if (std::find(rows.begin(), rows.end(), focused) != rows.end()) {
        return;
    }
    if (!target && rows.empty())
        return;
    MoveFocusTo(target ? target : rows.front());
}

std::vector<InboxRowButton*> InboxView::RowButtons() const
{
    // In layout order: the rows from top to bottom across the day groups.
    std::vector<InboxRowButton*> rows;
    for (int index = 0; index < m_rowsLayout->count(); ++index) {
        auto* row = qobject_cast<InboxRowButton*>(m_rowsLayout->itemAt(index)->widget());
        if (row && HasStyleClass(row, QStringLiteral("inboxRow")))
            rows.push_back(row);
    }
    return rows;
}

void InboxView::MoveFocusTo(InboxRowButton* row)
{
    // As keyboard navigation, so the row shows its focus.
    row->setFocus(Qt::TabFocusReason);
    // The rows made by a rebuild may not be laid out yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scroll->ensureWidgetVisible(row, 0, 0);
}

} // namespace velmor
