#include "App/Themes/ThemeRestyler.h"

#include "App/Themes/ControlStyleSheet.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace velmor {

namespace {

ThemeRestyler* active = nullptr;

} // namespace

ThemeRestyler::ThemeRestyler(QObject* parent)
    : QObject(parent)
{
    active = this;
    qApp->installEventFilter(this);
}

ThemeRestyler::~ThemeRestyler()
{
    if (active == this)
        active = nullptr;
}

ThemeRestyler* ThemeRestyler::Active()
{
    return active;
}

void ThemeRestyler::SetDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget())
            Restyle(widget);
}

bool ThemeRestyler::IsStale(const QWidget* widget) const
{
    // A widget never marked has the light rules.
    return widget->property(ControlStyleSheet::DarkProperty).toBool() != m_dark;
}

void ThemeRestyler::Restyle(QWidget* widget)
{
    if (IsStale(widget)) {
        widget->setProperty(ControlStyleSheet::DarkProperty, m_dark);
        // One not polished yet takes the mark at its first polish. Otherwise this is what
        // the toolkit does for a widget when a sheet above it changes.
        if (widget->testAttribute(Qt::WA_WState_Polished)) {
            widget->style()->polish(widget);
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(widget, &change);
        }
    }
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType())
            Restyle(static_cast<QWidget*>(child));
}

bool ThemeRestyler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        // Before the style polishes it, so that its first rules are the right ones.
        if (IsStale(static_cast<QWidget*>(watched)))
            watched->setProperty(ControlStyleSheet::DarkProperty, m_dark);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmor
