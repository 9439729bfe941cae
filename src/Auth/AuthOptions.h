#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velmor {

// What the host hands to the credential layer. It has no equality: a function cannot be
// compared, and nothing needs to compare two sets of options.
struct AuthOptions
{
    // The identity-platform client id of the program; sign-in is off without it.
    std::optional<QString> EntraClientId;
    // The native handle of the window that owns sign-in windows (0 for none).
    std::function<quintptr()> ParentWindow;
    // The folder of the sign-in files: the per-user data folder.
    QString CacheDirectory;
};

} // namespace velmor
