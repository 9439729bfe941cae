#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace velmor {

// How the sign-in client reaches the identity platform.
struct EntraPublicClientOptions
{
    // The public cloud, for work or school and personal accounts alike ("common").
    static inline const QUrl CommonAuthority = QUrl(QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/"));
    // A browser tab cannot be watched, so a sign-in nobody finishes is given up after this.
    static constexpr std::chrono::milliseconds DefaultSignInTimeout = std::chrono::minutes(5);

    QString ClientId;
    // Ends with "/"; "authorize" and "token" are resolved against it.
    QUrl Authority = CommonAuthority;
    std::chrono::milliseconds SignInTimeout = DefaultSignInTimeout;
};

} // namespace velmor
