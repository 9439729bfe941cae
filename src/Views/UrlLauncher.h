#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QUrl;

namespace velmor {

// Opens web addresses with the system's default handler, and nothing but absolute https
// addresses: an address can come from a server, and another scheme (file:, a custom
// handler) would do something else than show a page.
class UrlLauncher
{
public:
    using Opener = std::function<bool(const QUrl&)>;

    // `open` stands in for the system's handler (tests); none is the system's.
    explicit UrlLauncher(Opener open = {});

    static bool IsSafe(const QUrl& address);
    // False without opening anything when the address is not safe or the handler failed.
    QCoro::Task<bool> OpenAsync(QString address) const;

private:
    Opener m_open;
};

} // namespace velmor
