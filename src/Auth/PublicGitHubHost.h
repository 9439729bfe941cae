#pragma once

#include <QLatin1String>

namespace velmor {

// The host of the public GitHub service, as the credential tools and the GitHub address
// rules know it.
inline constexpr QLatin1String PublicGitHubHost("github.com");

} // namespace velmor
