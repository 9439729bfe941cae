#pragma once

#include "Foundation/TimePoint.h"
#include "Updates/ReleaseVersion.h"

#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace velmor {

// The latest release on a channel as the downloads server announced it. Notes compare by
// identity of the list: releases built from different answers with notes are unequal,
// while releases without notes share one empty list.
struct UpdateRelease
{
    ReleaseVersion Version;
    std::optional<TimePoint> ReleasedAt;
    std::shared_ptr<const QStringList> Notes = EmptyNotes();
    // Only https addresses are kept.
    std::optional<QUrl> DownloadUrl;
    std::optional<QUrl> ReleaseNotesUrl;

    static std::shared_ptr<const QStringList> EmptyNotes();

    QString ToString() const;
    bool operator==(const UpdateRelease&) const = default;
};

} // namespace velmor
