/*
 * Passes an address to the opener only once it parses strictly and passes IsSafe; the && keeps
 * m_open from running on a refused one.
 */
#include "Views/UrlLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmor {

UrlLauncher::UrlLauncher(Opener open)
    : m_open(open ? std::move(open) : Opener([](const QUrl& address) { return QDesktopServices::openUrl(address); }))
{
}

bool UrlLauncher::IsSafe(const QUrl& address)
{
    return address.isValid() && !address.isRelative() && address.scheme() == u"https" && !address.host().isEmpty();
}

QCoro::Task<bool> UrlLauncher::OpenAsync(QString address) const
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    co_return IsSafe(url) && m_open(url);
}

} // namespace velmor
