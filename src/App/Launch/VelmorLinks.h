#pragma once

#include <QUrl>

namespace velmor {

// The product's web pages, all under the site address the build was configured with.
class VelmorLinks
{
public:
    static QUrl Site();
    static QUrl Download();
    static QUrl ReleaseNotes();
    static QUrl ThirdPartyNotices();
    static QUrl Privacy();

    // The page `path` under a site address (which ends in "/").
    static QUrl Under(const QString& siteBase, const QString& path);
};

} // namespace velmor
