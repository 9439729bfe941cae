#pragma once

#include "Auth/Entra/IBrowserLauncher.h"

namespace velmor {

// The desktop's default browser: through Qt's desktop services inside a GUI application,
// through "xdg-open" in a process without one (the agent commands), where Qt's services
// have no platform to ask.
class SystemBrowserLauncher final : public IBrowserLauncher
{
public:
    bool Open(const QUrl& url) override;
};

} // namespace velmor
