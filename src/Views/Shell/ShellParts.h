#pragma once

#include "App/Controls/Icon.h"

#include <QString>

class QPushButton;
class QWidget;

namespace velmor {

// A named place of a shell that starts empty: a styled widget with a vertical layout
// without margins or spacing, which the views placed in it are added to.
QWidget* ShellPlace(const QString& name, QWidget* parent);

// A button of a shell whose content is a 16 x 16 icon in the primary text colour: from
// `geometry` when given, else from the registry's `geometryKey`.
QPushButton* ShellIconButton(const QString& name, const QString& styleClass, Geometry geometry, const QString& geometryKey, QWidget* parent);

// Binds a title bar's update pill to the window model of `shell`: shown only while a newer
// release is offered, with the offer's badge text and title; a click opens the settings
// at the updates page.
void BindUpdatePill(QWidget* shell, QPushButton* pill);

} // namespace velmor
