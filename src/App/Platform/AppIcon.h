#pragma once

#include "App/Settings/PlatformStyle.h"

#include <QIcon>

namespace velmor {

// The window icon of a look, from the embedded assets: "velmor-macos.png" for Mac,
// "velmor-breeze.png" for Kde, "velmor.ico" for every other value.
class AppIcon
{
public:
    // Throws IOException "The window icon Assets/NAME could not be read." when the asset is
    // missing or not a picture.
    static QIcon Load(PlatformStyle style);

    // The same from another folder of assets (`folder` ends with a slash).
    static QIcon LoadFrom(const QString& folder, PlatformStyle style);
};

} // namespace velmor
