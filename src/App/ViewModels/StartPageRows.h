#pragma once

#include "App/Reviews/ReviewState.h"
#include "App/Settings/AppSettings.h"
#include "App/ViewModels/AgentActivityViewModel.h"
#include "App/ViewModels/RecentItemViewModel.h"
#include "Foundation/OrderedMap.h"

#include <vector>

namespace velmor {

class MainWindowViewModel;

// Builds the start page's recent rows and agent activity from the settings and every
// stored review state, as of `now`. The window tells which tabs are open, which folders
// are the same, what a pull-request address names and what the user dismissed.
class StartPageRows
{
public:
    static constexpr int MaxRecent = 20;
    static constexpr int MaxActivity = 6;

    // The remembered folders and the 20 pull requests opened last, pinned first, then
    // newest first; at most 20 rows.
    static std::vector<RecentItemViewModel> Recent(MainWindowViewModel& window, const AppSettings& settings,
                                                   const OrderedMap<ReviewState>& states, const TimePoint& now);
    // One card per remembered folder and per pull request with waiting suggestions, but
    // those dismissed since their newest one; newest first, at most 6.
    static std::vector<AgentActivityViewModel> Activity(MainWindowViewModel& window, const AppSettings& settings,
                                                        const OrderedMap<ReviewState>& states, const TimePoint& now);

    // "1 note", "2 notes".
    static QString Plural(int count, const QString& word);
    // The last component of a folder's path, a trailing separator ignored.
    static QString FolderName(const QString& path);
    // The stored text as a web (http or https) address; none when it is not an absolute one.
    static std::optional<QUrl> WebAddress(const std::optional<QString>& text);
};

} // namespace velmor
