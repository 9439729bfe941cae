#pragma once

#include <QString>

namespace velmor {

// What a crash report and the update check say about the machine the build runs on.
class PlatformIdentity
{
public:
    // "linux-x64", "linux-arm64", or "unknown" for any other build.
    static QString RuntimeIdentifier();
    // "Linux " and the kernel release ("Linux 6.1.0-18-amd64").
    static QString OperatingSystem();
};

} // namespace velmor
