#pragma once

#include <QtGlobal>

namespace velmor {

// Native window calls the sign-in uses on Windows. Elsewhere there is no foreground window
// to ask for: the browser shows the sign-in page on its own.
class NativeWindows
{
public:
    // The handle of the window in the foreground; 0 when there is none (always, here).
    static quintptr GetForegroundWindow();
};

} // namespace velmor
