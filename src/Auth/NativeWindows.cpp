/*
 * Reports 0, meaning no foreground window, whatever the desktop shows.
 */
#include "Auth/NativeWindows.h"

namespace velmor {

quintptr NativeWindows::GetForegroundWindow()
{
    return 0;
}

} // namespace velmor
