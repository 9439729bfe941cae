#pragma once

#include "Core/ChangeSource.h"
#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace velmor {

// A tab the user closed, as the window remembers it for reopening: newest first, at most
// ten, in memory only.
struct ClosedTab
{
    QString WorkingTreeRoot;               // the clone's working-tree folder
    ChangeSource Source;
    std::optional<QUrl> PullRequestUrl;    // the pull request the tab showed, if any
    std::optional<QString> ProviderBadge;
    QString Label;
    QString Detail;
    TimePoint ClosedAt;

    bool operator==(const ClosedTab&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ClosedTab"))
            .Add("WorkingTreeRoot", WorkingTreeRoot)
            .Add("Source", Source)
            .Add("PullRequestUrl", PullRequestUrl ? std::optional<QString>(PullRequestUrl->toString()) : std::nullopt)
            .Add("ProviderBadge", ProviderBadge)
            .Add("Label", Label)
            .Add("Detail", Detail)
            .Add("ClosedAt", ClosedAt)
            .Text();
    }
};

} // namespace velmor
