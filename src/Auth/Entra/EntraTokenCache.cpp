/*
 * Keeps signed-in accounts with their tokens in memory and converts them to and from one JSON
 * document. Entries sit in a plain vector searched by home account id; Store keeps one entry per
 * id and one access token per scope within it. The lookups hand out copies, so a caller's result
 * does not change with the cache. Nothing here writes to storage or takes a lock: the caller has
 * to save ToJson after a change and keep threads apart.
 */
#include "Auth/Entra/EntraTokenCache.h"

#include "Foundation/Json.h"
#include "Foundation/JsonObjectReader.h"

#include <algorithm>

namespace velmor {

namespace {

constexpr int FormatVersion = 1;

} // namespace

std::vector<EntraAccount> EntraTokenCache::Accounts() const
{
    std::vector<EntraAccount> accounts;
    accounts.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        accounts.push_back(entry.Account);
    return accounts;
}

// The pointer leads into m_entries and holds only until that vector next changes, so it stays
// inside this class.
const EntraTokenCache::Entry* EntraTokenCache::Find(const QString& homeAccountId) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.Account.HomeAccountId == homeAccountId; });
    return found == m_entries.end() ? nullptr : &*found;
}

std::optional<EntraAccount> EntraTokenCache::Account(const QString& homeAccountId) const
{
    const Entry* entry = Find(homeAccountId);
    if (entry == nullptr)
        return std::nullopt;
    return entry->Account;
}

std::optional<QString> EntraTokenCache::RefreshToken(const QString& homeAccountId) const
{
    const Entry* entry = Find(homeAccountId);
    // An empty text is how an entry without a refresh token is held and written to JSON, so it is
    // reported as none.
    if (entry == nullptr || entry->RefreshToken.isEmpty())
        return std::nullopt;
    return entry->RefreshToken;
}

// Scopes are compared as whole strings, so "a b" does not match "b a" or "a"; the caller must
// build the text the same way each time. Expiry is not looked at: an expired token is returned
// too, with its ExpiresOn for the caller to judge.
std::optional<EntraTokenCache::CachedAccessToken> EntraTokenCache::AccessToken(const QString& homeAccountId,
                                                                                const QString& scope) const
{
    const Entry* entry = Find(homeAccountId);
    if (entry == nullptr)
        return std::nullopt;
    for (const CachedAccessToken& token : entry->AccessTokens) {
        if (token.Scope == scope)
            return token;
    }
    return std::nullopt;
}

void EntraTokenCache::Store(const EntraAccount& account, const std::optional<QString>& refreshToken,
                            CachedAccessToken accessToken)
{
    auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& held) { return held.Account.HomeAccountId == account.HomeAccountId; });
    if (entry == m_entries.end()) {
        m_entries.push_back(Entry{account, {}, {}});
        // Adding may move the vector's storage and invalidate the iterator, so it is taken anew
        // from the end.
        entry = std::prev(m_entries.end());
    }
    // The whole account is replaced, so a changed user name takes effect, even an empty one.
    entry->Account = account;
    if (refreshToken && !refreshToken->isEmpty())
        entry->RefreshToken = *refreshToken;
    // The old token of the same scope goes first, which keeps scopes unique. This must come before
    // the move below, because the comparison still reads accessToken.Scope.
    std::erase_if(entry->AccessTokens, [&](const CachedAccessToken& held) { return held.Scope == accessToken.Scope; });
    entry->AccessTokens.push_back(std::move(accessToken));
}

bool EntraTokenCache::Remove(const QString& homeAccountId)
{
    return std::erase_if(m_entries, [&](const Entry& entry) { return entry.Account.HomeAccountId == homeAccountId; }) > 0;
}

QByteArray EntraTokenCache::ToJson() const
{
    Json accounts = Json::array();
    for (const Entry& entry : m_entries) {
        // The nested braces become JSON objects because each inner list is a pair that starts with
        // a string.
        Json accessTokens = Json::array();
        for (const CachedAccessToken& token : entry.AccessTokens)
            accessTokens.push_back({{"scope", JsonText(token.Scope)}, {"secret", JsonText(token.Secret)},
                                    {"expiresOn", JsonTime(token.ExpiresOn)}});
        accounts.push_back({{"homeAccountId", JsonText(entry.Account.HomeAccountId)},
                            {"username", JsonText(entry.Account.Username)},
                            {"refreshToken", JsonText(entry.RefreshToken)},
                            {"accessTokens", std::move(accessTokens)}});
    }
    const Json document{{"version", FormatVersion}, {"accounts", std::move(accounts)}};
    return QByteArray::fromStdString(document.dump());
}

EntraTokenCache EntraTokenCache::FromJson(const QByteArray& json)
{
    const Json document = ParseJson(json);
    const JsonObjectReader root(document, "token cache");
    EntraTokenCache cache;
    const Json* accounts = root.Member("accounts");
    // A document without an account list is a valid, empty cache, not an error.
    if (accounts == nullptr)
        return cache;
    cache.m_entries = ReadJsonList(*accounts, [](const Json& item) {
        const JsonObjectReader account(item, "cached account");
        // The braces fill Entry by position: account, refresh token, then access tokens, which
        // start empty and are read below if the member is there. Reordering the struct's fields
        // would mix them up.
        Entry entry{{account.Text("homeAccountId"), account.Text("username")}, account.Text("refreshToken"), {}};
        if (const Json* tokens = account.Member("accessTokens")) {
            entry.AccessTokens = ReadJsonList(*tokens, [](const Json& token) {
                const JsonObjectReader reader(token, "cached access token");
                return CachedAccessToken{reader.Text("scope"), reader.Text("secret"), reader.Time("expiresOn")};
            });
        }
        return entry;
    });
    // An entry without an id cannot be told from another such entry, so it is dropped with its
    // tokens.
    std::erase_if(cache.m_entries, [](const Entry& entry) { return entry.Account.HomeAccountId.isEmpty(); });
    return cache;
}

} // namespace velmor
