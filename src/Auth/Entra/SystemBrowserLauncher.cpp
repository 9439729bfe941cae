#include "Auth/Entra/SystemBrowserLauncher.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace velmor {

bool SystemBrowserLauncher::Open(const QUrl& url)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        return QDesktopServices::openUrl(url);
    // The address is one argument of a program started without a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace velmor
