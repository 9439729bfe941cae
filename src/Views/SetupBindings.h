#pragma once

#include "App/Controls/Binding/Bindings.h"

#include <QWidget>

namespace velmor {

// The setup window's parts show a widget while a member of their data context is true
// (hidden while it cannot be read).
inline void BindShownWhen(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

} // namespace velmor
