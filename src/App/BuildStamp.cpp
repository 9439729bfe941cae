#include "App/BuildStamp.h"

// Generated at every build by cmake/BuildStamp.cmake; only this file includes it, so a new
// commit recompiles one file.
#include "VelmorBuildStamp.h"

namespace velmor {

QString BuildStamp::InformationalVersion()
{
    return QStringLiteral(VELMOR_INFORMATIONAL_VERSION);
}

std::optional<QString> BuildStamp::EntraClientId()
{
    const QString id = QStringLiteral(VELMOR_ENTRA_CLIENT_ID);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace velmor
