#pragma once

#include "App/Themes/PlatformResources.h"

namespace velmor {

// The resource set of the KDE look.
class KdePlatformResources : public PlatformResources
{
public:
    KdePlatformResources();
    QString Name() const override;
};

} // namespace velmor
