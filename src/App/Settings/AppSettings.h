#pragma once

#include "App/Settings/DiffLayout.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Settings/RecentRepository.h"
#include "App/Settings/ThemePreference.h"
#include "App/Settings/WindowPlacement.h"
#include "Foundation/OrderedMap.h"
#include "Foundation/TimePoint.h"
#include "Review/ProviderAccount.h"
#include "Updates/UpdateChannel.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace velmor {

// Every user preference and every remembered item, kept in settings.json. A record is
// never changed once made: a change is a copy with members replaced (the Qt collections
// share their data, so copies are cheap). Members are in the order of the file's keys.
//
// The member `UpdateChannel` hides the type of that name inside the record; the type is
// written `velmor::UpdateChannel` there.
struct AppSettings
{
    static constexpr qint64 DefaultLargeFileBytes = 20 * 1024 * 1024;
    static constexpr int DefaultLargeFileLines = 500'000;
    static constexpr int DefaultInboxRefreshMinutes = 5;

    // The file's format version: what was read, or 0 for a record made here. The store
    // writes 1; equality ignores it.
    int Version = 0;
    DiffLayout Layout = DiffLayout::SideBySide;
    bool HideWhitespace = false; // diffs ignore white space
    bool CollapseUnchanged = false;
    bool FileListAsTree = true;
    ThemePreference Theme = ThemePreference::System;
    std::optional<PlatformStyle> PlatformStyleOverride; // none: the running system's look
    std::optional<WindowPlacement> Window;              // none until the window saved one
    QList<ProviderAccount> Accounts;                    // in the order they were added
    OrderedMap<QString> RepositoryPaths;                // web address → working tree of its clone
    QList<RecentRepository> RecentRepositories;         // newest first
    QStringList PinnedRecents;                          // in the order they were pinned
    QStringList GitHubEnterpriseHosts;                  // compared ignoring case
    int InboxRefreshMinutes = DefaultInboxRefreshMinutes; // 0: no automatic refresh
    qint64 LargeFileBytes = DefaultLargeFileBytes;
    int LargeFileLines = DefaultLargeFileLines;
    bool ShowMinimap = true;
    std::optional<double> CodeFontSize; // none: the look's own size
    bool AttributeAiSuggestions = false;
    std::optional<velmor::UpdateChannel> UpdateChannel; // none: the running build's channel
    bool CheckForUpdates = true;
    std::optional<TimePoint> LastUpdateCheck; // the last successful check
    std::optional<QString> SkippedVersion;
    std::optional<bool> SendCrashReports; // none: ask each time
    bool ShareUsageStatistics = false;
    std::optional<TimePoint> SetupCompletedAt; // none: the setup wizard is still due

    // The record every reader falls back on when no settings are stored.
    static const AppSettings& Default();

    // Value equality, checked member group by member group, first difference wins:
    // Version does not count, host names and accounts' hosts and organisations compare
    // ignoring case, times as instants, RepositoryPaths by entries whatever their order,
    // every list in order.
    bool operator==(const AppSettings& other) const;

    QString ToString() const;
};

// Equal records hash alike: only members whose equality is plain take part.
size_t qHash(const AppSettings& settings, size_t seed = 0);

} // namespace velmor
