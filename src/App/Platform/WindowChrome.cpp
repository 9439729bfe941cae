/*
 * Lets a window be resized at its edges and moved or maximized from its caption by filtering the
 * application's mouse events. A left press is tried first as an edge resize, then as a caption
 * drag, and a double click on the caption toggles maximizing. Widgets take part through dynamic
 * properties, which are looked up along the parent chain from the widget under the mouse.
 */
#include "App/Platform/WindowChrome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace velmor {

namespace {

constexpr const char* InteractiveProperty = "velmorInteractive";
constexpr const char* CaptionProperty = "velmorCaption";

} // namespace

WindowChrome::WindowChrome(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Presses near an edge land on whatever child lies there, so they are caught before
    // any widget sees them.
    qApp->installEventFilter(this);
}

WindowChrome::~WindowChrome()
{
    qApp->removeEventFilter(this);
}

void WindowChrome::MarkInteractive(QWidget* widget, bool interactive)
{
    widget->setProperty(InteractiveProperty, interactive);
}

// Checks the widget and its ancestors up to `area`, which is itself left out; with a null `area`
// the walk goes to the topmost parent.
bool WindowChrome::IsInteractive(const QWidget* widget, const QWidget* area)
{
    for (const QWidget* current = widget; current && current != area; current = current->parentWidget())
        if (current->property(InteractiveProperty).toBool())
            return true;
    return false;
}

void WindowChrome::MarkCaptionArea(QWidget* widget, bool caption)
{
    widget->setProperty(CaptionProperty, caption);
}

bool WindowChrome::IsCaptionArea(const QWidget* widget)
{
    return widget->property(CaptionProperty).toBool();
}

bool WindowChrome::DragsWindow(const QWidget* widget) const
{
    // The nearest marked ancestor decides, so a button marked interactive inside a caption keeps
    // its clicks. On a widget with both marks, interactive wins as it is tested first.
    for (const QWidget* current = widget; current && current != m_window; current = current->parentWidget()) {
        if (current->property(InteractiveProperty).toBool())
            return false;
        if (current == m_captionArea || IsCaptionArea(current))
            return true;
    }
    return false;
}

void WindowChrome::SetCaptionArea(QWidget* area)
{
    m_captionArea = area;
}

void WindowChrome::SetEnabled(bool enabled)
{
    // The filter stays installed while disabled and lets every event through.
    m_enabled = enabled;
}

// A corner yields two edges. If Edge were 4, a width of 800 would give left for x from 0 to 3 and
// right from 796 to 799.
Qt::Edges WindowChrome::EdgesAt(QPoint point, QSize size)
{
    Qt::Edges edges;
    if (point.x() < Edge)
        edges |= Qt::LeftEdge;
    if (point.x() >= size.width() - Edge)
        edges |= Qt::RightEdge;
    if (point.y() < Edge)
        edges |= Qt::TopEdge;
    if (point.y() >= size.height() - Edge)
        edges |= Qt::BottomEdge;
    return edges;
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_enabled || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick))
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The filter sees the whole application, so events for other windows and for objects that are
    // not widgets pass on.
    if (!target || target->window() != m_window || mouse->button() != Qt::LeftButton)
        return false;
    const QPoint global = mouse->globalPosition().toPoint();
    // Edges come before the caption, otherwise the top border of a caption would move the window
    // instead of resizing it.
    if (type == QEvent::MouseButtonPress && OnEdgePress(target, global))
        return true;
    if (!DragsWindow(target))
        return false;
    if (type == QEvent::MouseButtonDblClick) {
        ToggleMaximized();
        return true;
    }
    // If the system does not start the move, the press still reaches the widget.
    return OnCaptionPress(target, global);
}

bool WindowChrome::OnEdgePress(QWidget*, QPoint globalPosition)
{
    // The native handle is absent until the window has been created, and without it no system
    // resize can start.
    if (m_window->isMaximized() || m_window->isFullScreen() || !m_window->windowHandle())
        return false;
    // The press was delivered to a child, so its global position is mapped into the window's
    // coordinates.
    const Qt::Edges edges = EdgesAt(m_window->mapFromGlobal(globalPosition), m_window->size());
    return edges && m_window->windowHandle()->startSystemResize(edges);
}

bool WindowChrome::OnCaptionPress(QWidget*, QPoint)
{
    return m_window->windowHandle() && m_window->windowHandle()->startSystemMove();
}

void WindowChrome::ToggleMaximized()
{
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

} // namespace velmor
