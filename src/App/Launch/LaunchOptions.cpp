/*
 * Provides one shared set of default options and a text form that lists the members in the order
 * they are declared.
 */
#include "App/Launch/LaunchOptions.h"

#include "Foundation/RecordText.h"

namespace velmor {

const LaunchOptions& LaunchOptions::Default()
{
    // Built on the first call and shared after that, so the returned reference outlives the call.
    static const LaunchOptions options;
    return options;
}

QString LaunchOptions::ToString() const
{
    return RecordText(QStringLiteral("LaunchOptions"))
        .Add("RepositoryPath", RepositoryPath)
        .Add("Source", Source)
        .Add("PathFilters", PathFilters)
        .Add("PullRequest", PullRequest)
        .Add("UiStyle", UiStyle)
        .Add("ShowInbox", ShowInbox)
        .Add("Merge", Merge)
        .Add("RepositoryRequested", RepositoryRequested)
        .Add("OfferSetup", OfferSetup)
        .Text();
}

} // namespace velmor
