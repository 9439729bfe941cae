/*
 * Builds the address of each page by joining the configured base and a fixed page name, in one
 * place.
 */
#include "App/Launch/VelmorLinks.h"

namespace velmor {

namespace {

// The build's configured site address (the CMake setting VELMOR_SITE_URL, ending in "/").
QString SiteBase()
{
    // QStringLiteral needs the macro to expand to a string literal.
    return QStringLiteral(VELMOR_SITE_URL);
}

} // namespace

QUrl VelmorLinks::Under(const QString& siteBase, const QString& path)
{
    // Plain joining adds no slash: without the one that ends the base, the page name would run
    // into it.
    return QUrl(siteBase + path);
}

QUrl VelmorLinks::Site()
{
    return Under(SiteBase(), QString());
}

QUrl VelmorLinks::Download()
{
    return Under(SiteBase(), QStringLiteral("download"));
}

QUrl VelmorLinks::ReleaseNotes()
{
    return Under(SiteBase(), QStringLiteral("releases"));
}

QUrl VelmorLinks::ThirdPartyNotices()
{
    return Under(SiteBase(), QStringLiteral("third-party-notices"));
}

QUrl VelmorLinks::Privacy()
{
    return Under(SiteBase(), QStringLiteral("privacy"));
}

} // namespace velmor
