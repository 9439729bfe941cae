#pragma once

#include <QUrl>

namespace velmor {

// Shows a page in the user's browser: the seam between the sign-in and the desktop, which
// tests replace with a stand-in that answers the redirect itself.
class IBrowserLauncher
{
public:
    virtual ~IBrowserLauncher() = default;

    // False when no browser could be asked to open the page.
    virtual bool Open(const QUrl& url) = 0;
};

} // namespace velmor
