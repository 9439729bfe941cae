#pragma once

#include "Auth/Entra/EntraAccount.h"
#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// What the sign-in client keeps per account: who it is, the refresh token, and the
// access tokens by scope. It serialises to one JSON document, kept as one secret.
class EntraTokenCache
{
public:
    struct CachedAccessToken
    {
        QString Scope; // the requested scopes, sorted and joined by blanks
        QString Secret;
        TimePoint ExpiresOn;
    };

    std::vector<EntraAccount> Accounts() const;
    std::optional<EntraAccount> Account(const QString& homeAccountId) const;
    std::optional<QString> RefreshToken(const QString& homeAccountId) const;
    std::optional<CachedAccessToken> AccessToken(const QString& homeAccountId, const QString& scope) const;

    // Adds or updates the account and its tokens; a missing refresh token keeps the one
    // held.
    void Store(const EntraAccount& account, const std::optional<QString>& refreshToken, CachedAccessToken accessToken);
    // False when the account was not there.
    bool Remove(const QString& homeAccountId);

    // Compact JSON. Fails with JsonException for content that is not such a document.
    QByteArray ToJson() const;
    static EntraTokenCache FromJson(const QByteArray& json);

private:
    struct Entry
    {
        EntraAccount Account;
        QString RefreshToken;
        std::vector<CachedAccessToken> AccessTokens;
    };

    const Entry* Find(const QString& homeAccountId) const;

    std::vector<Entry> m_entries;
};

} // namespace velmor
