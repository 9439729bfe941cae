#pragma once

#include "App/Controls/Widgets/OneWayToggle.h"

namespace velmor {

// A tab of a tab strip: it looks like a toggle button, and its checked state changes only
// when its binding sets it; a click runs its command.
class TabButton : public OneWayToggle
{
    Q_OBJECT

public:
    using OneWayToggle::OneWayToggle;
};

} // namespace velmor
