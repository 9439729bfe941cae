#pragma once

#include "App/Themes/PlatformResources.h"

namespace velmor {

// The resource set of the macOS look.
class MacPlatformResources : public PlatformResources
{
public:
    MacPlatformResources();
    QString Name() const override;
};

} // namespace velmor
