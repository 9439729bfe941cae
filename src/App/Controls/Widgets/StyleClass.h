#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmor {

// Style classes are the strings of a widget's "styleClass" property, which style sheet
// rules select with `[styleClass~="primary"]`.
QStringList StyleClasses(const QWidget* widget);
bool HasStyleClass(const QWidget* widget, const QString& name);
// Adds or removes the class; when the list changed, polishes the widget again so that
// the style sheet's rules are re-evaluated, and repaints it.
void SetStyleClass(QWidget* widget, const QString& name, bool on);

} // namespace velmor
