#pragma once

#include "Auth/AccessTokenScheme.h"
#include "Foundation/TimePoint.h"

#include <QString>

#include <optional>

namespace velmor {

// A token that a credential provider issued for a remote. The text form names the scheme,
// the source and the expiry but never the token, so a token can be logged safely.
struct AccessToken
{
    QString Value;
    AccessTokenScheme Scheme = AccessTokenScheme::Bearer;
    std::optional<TimePoint> ExpiresOn; // none when the provider cannot tell
    QString Source; // the Name of the provider that issued it

    // "Bearer " and the token, or "Basic " and the Base64 of ":" and the token.
    QString AuthorizationHeader() const;

    bool operator==(const AccessToken&) const = default;

    // "Bearer token from GitHub CLI (expires unknown)".
    QString ToString() const;
};

// A point in time in UTC as "2026-12-16 22:18:57Z".
QString UniversalSortableText(const TimePoint& time);

} // namespace velmor
