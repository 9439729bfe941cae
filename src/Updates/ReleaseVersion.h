#pragma once

#include "Updates/UpdateChannel.h"

#include <QString>

#include <optional>

namespace velmor {

// A version of Velmor, "MAJOR.MINOR[.PATCH][-PRERELEASE][+BUILD]": the running build's
// and the one the update server announces. Ordered by Semantic Versioning precedence;
// equality is stricter (1.0.0-rc.01 and 1.0.0-rc.1 have equal precedence but differ).
// Build metadata is dropped when parsed.
class ReleaseVersion
{
public:
    static std::optional<ReleaseVersion> TryParse(const QString& text);

    int Major() const { return m_major; }
    int Minor() const { return m_minor; }
    int Patch() const { return m_patch; }
    const std::optional<QString>& Prerelease() const { return m_prerelease; }

    // Stable for a release, Beta for exactly "-beta", none for any other prerelease (a
    // development build).
    std::optional<UpdateChannel> Channel() const;

    // Only the sign counts; any version ranks above none.
    int CompareTo(const std::optional<ReleaseVersion>& other) const;

    // "1.4.0", "1.4.2-beta".
    QString ToString() const;

    bool operator==(const ReleaseVersion&) const = default;

private:
    ReleaseVersion(int major, int minor, int patch, std::optional<QString> prerelease);

    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    std::optional<QString> m_prerelease;
};

size_t qHash(const ReleaseVersion& version, size_t seed = 0);

} // namespace velmor
