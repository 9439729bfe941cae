/*
 * Keeps a widget's style classes as a string list in one dynamic property. A widget that never had
 * the property reads as having no classes.
 */
#include "App/Controls/Widgets/StyleClass.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace velmor {

namespace {

constexpr const char* StyleClassProperty = "styleClass";

} // namespace

QStringList StyleClasses(const QWidget* widget)
{
    return widget->property(StyleClassProperty).toStringList();
}

bool HasStyleClass(const QWidget* widget, const QString& name)
{
    return StyleClasses(widget).contains(name);
}

void SetStyleClass(QWidget* widget, const QString& name, bool on)
{
    QStringList classes = StyleClasses(widget);
    // Returning here spares the widget a costly polish when nothing changes.
    if (classes.contains(name) == on)
        return;
    if (on)
        classes.append(name);
    else
        classes.removeAll(name);
    // The property must hold the new list before polish, which matches the rules against it.
    widget->setProperty(StyleClassProperty, classes);
    // A style sheet reads dynamic properties only when it polishes the widget.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace velmor
