#pragma once

#include "Updates/ReleaseVersion.h"

#include <QString>

#include <optional>

namespace velmor {

// The running build: its release version and the commit it was made from.
struct AppBuild
{
    ReleaseVersion Version;
    std::optional<QString> Commit; // the short commit id, at most 7 characters

    // From the informational version stamped into the executable ("2.3.1+<commit id>").
    // Text that is no version (such as "unknown") gives 1.0.0-local with whatever commit
    // follows a "+".
    static AppBuild FromInformationalVersion(const std::optional<QString>& text);

    // A build whose version belongs to no update channel (a prerelease other than "beta").
    bool IsDevelopment() const { return !Version.Channel().has_value(); }
    // "2.3.1", or "2.3.1 (k1m2n3p)" with a commit.
    QString DisplayVersion() const;
    // The processor architecture the process runs as: "x64", "arm64", ...
    static QString Architecture();

    bool operator==(const AppBuild&) const = default;

    QString ToString() const;
};

} // namespace velmor
