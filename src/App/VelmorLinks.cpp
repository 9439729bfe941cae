/*
 * Builds the site's addresses from the one base in BuildStamp, each through Under with its own
 * page name.
 */
#include "App/VelmorLinks.h"

#include "App/BuildStamp.h"

namespace velmor {

QUrl VelmorLinks::Under(const QString& siteBase, const QString& path)
{
    // Plain text joining: no slash is put between the parts, so a base must end with its own.
    return QUrl(siteBase + path);
}

QUrl VelmorLinks::Site()
{
    return Under(BuildStamp::SiteBaseUrl(), QString());
}

QUrl VelmorLinks::Download()
{
    return Under(BuildStamp::SiteBaseUrl(), QStringLiteral("download"));
}

QUrl VelmorLinks::ReleaseNotes()
{
    return Under(BuildStamp::SiteBaseUrl(), QStringLiteral("releases"));
}

QUrl VelmorLinks::ThirdPartyNotices()
{
    return Under(BuildStamp::SiteBaseUrl(), QStringLiteral("third-party-notices"));
}

QUrl VelmorLinks::Privacy()
{
    return Under(BuildStamp::SiteBaseUrl(), QStringLiteral("privacy"));
}

} // namespace velmor
