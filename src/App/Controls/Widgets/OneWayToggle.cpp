/*
 * The empty nextCheckState replaces the flip that QAbstractButton makes on a click; setChecked
 * still changes the state.
 */
#include "App/Controls/Widgets/OneWayToggle.h"

namespace velmor {

OneWayToggle::OneWayToggle(QWidget* parent)
    : OneWayToggle(QString(), parent)
{
}

OneWayToggle::OneWayToggle(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
}

void OneWayToggle::nextCheckState()
{
}

} // namespace velmor
