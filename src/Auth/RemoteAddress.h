#pragma once

#include <QString>
#include <QUrl>

namespace velmor {

// The two pieces of a remote's address that credentials are kept by: the authority and
// the first segment of the path (an Azure DevOps organisation, a GitHub owner).
class RemoteAddress
{
public:
    // The host, followed by ":" and the port when the port is not the scheme's default;
    // never the user information.
    static QString Authority(const QUrl& remote);

    // The first segment of the escaped path with every "/" trimmed from both ends; empty
    // for a root path.
    static QString FirstSegment(const QUrl& remote);
};

} // namespace velmor
