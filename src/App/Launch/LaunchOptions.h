#pragma once

#include "App/Launch/MergeTarget.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "App/Settings/PlatformStyle.h"
#include "Core/ChangeSource.h"

#include <QStringList>

#include <optional>

namespace velmor {

// What the command line asks the desktop to open. The container holds the one value of a
// run; the main window's model, the window look and the restart registration read it.
struct LaunchOptions
{
    std::optional<QString> RepositoryPath;     // -C, already absolute
    ChangeSource Source = ChangeSource::Unstaged();
    QStringList PathFilters;                   // the arguments after the first "--", unchanged
    std::optional<PullRequestTarget> PullRequest;
    std::optional<PlatformStyle> UiStyle;      // forced by --ui-style
    bool ShowInbox = false;
    std::optional<MergeTarget> Merge;
    bool RepositoryRequested = false;          // something on the line needs a repository
    bool OfferSetup = false;                   // nothing named and no inbox asked for

    // Every member at its default (so OfferSetup is off, unlike a bare `velmor`); what the
    // headless commands build their container with.
    static const LaunchOptions& Default();

    bool operator==(const LaunchOptions&) const = default;

    QString ToString() const;
};

} // namespace velmor
