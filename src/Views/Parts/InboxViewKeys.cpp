// The inbox page's keyboard: Up, Down, Home and End between the rows, and the focus kept
// on the same pull request when the rows are rebuilt.
#include "Views/Parts/InboxView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/VirtualItemsHost.h"
#include "App/Ui/ObjectListModel.h"
#include "Views/Parts/InboxEntryView.h"
#include "Views/Parts/InboxRowButton.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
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
    const int count = m_entries->Count();
    QWidget* focused = FocusedElement();
    const std::optional<int> current = FocusedRowIndex();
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
            target = count - 1;
        break;
    default:
        break;
    }
    if (!target || count == 0)
        return false;
    MoveFocusTo(std::clamp(*target, 0, count - 1));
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
    if (IsTypingOrChoosing(focused) || FocusedRowIndex())
        return;
    if (m_entries->Count() == 0)
        return;
    int target = 0;
    if (IsWindowItself(focused)) {
        const std::vector<QObject*>& entries = m_entries->Rows();
        const auto remembered = std::find_if(entries.begin(), entries.end(), [this](QObject* entry) {
            return static_cast<InboxListEntry*>(entry)->Item.WebUrl == m_rememberedUrl;
        });
        target = remembered == entries.end() ? 0 : static_cast<int>(remembered - entries.begin());
    }
    MoveFocusTo(target);
}

std::optional<int> InboxView::FocusedRowIndex() const
{
    auto* row = qobject_cast<InboxRowButton*>(FocusedElement());
    if (!row || !m_rows->isAncestorOf(row))
        return std::nullopt;
    const int index = m_entries->IndexOf(DataContext(row->parentWidget()));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

void InboxView::MoveFocusTo(int index)
{
    // The rows of a rebuild may not be laid out yet, and a row away from the viewport has
    // no widget until the list is scrolled to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!m_rows->RowView(index)) {
        m_scroll->verticalScrollBar()->setValue(m_rows->y() + m_rows->RowTop(index));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    auto* entry = static_cast<InboxEntryView*>(m_rows->RowView(index));
    if (!entry)
        return;
    // As keyboard navigation, so the row shows its focus.
    entry->Row()->setFocus(Qt::TabFocusReason);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scroll->ensureWidgetVisible(entry->Row(), 0, 0);
}

} // namespace velmor
