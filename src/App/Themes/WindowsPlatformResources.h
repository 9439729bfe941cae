#pragma once

#include "App/Themes/PlatformResources.h"

namespace velmor {

// The resource set of the Windows look.
class WindowsPlatformResources : public PlatformResources
{
public:
    WindowsPlatformResources();
    QString Name() const override;
};

} // namespace velmor
