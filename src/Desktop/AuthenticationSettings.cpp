/*
 * Takes the default client id from the build stamp.
 */
#include "Desktop/AuthenticationSettings.h"

#include "App/BuildStamp.h"

namespace velmor {

AuthenticationSettings AuthenticationSettings::Default()
{
    return {BuildStamp::EntraClientId()};
}

} // namespace velmor
