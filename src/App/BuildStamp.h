#pragma once

#include <QString>

#include <optional>

namespace velmor {

// What the build put into the executable: its informational version and the settings
// chosen when it was configured.
class BuildStamp
{
public:
    // "<project version>+<full commit id>", or the project version alone when the build
    // was not made from a git checkout.
    static QString InformationalVersion();
    // The identity-platform client id built in; none when the build has none.
    static std::optional<QString> EntraClientId();
};

} // namespace velmor
