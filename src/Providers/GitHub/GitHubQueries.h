#pragma once

#include <QString>

namespace velmor {

// The GraphQL documents the provider sends, each unchanged in the request's "query".
// Every pull-request document that is read page by page declares $owner, $name, $number
// and $after, selects repository(owner, name) and in it pullRequest(number), and asks for
// its connection with "first: 100, after: $after" and its pageInfo.
class GitHubQueries
{
public:
    // The pull request's commits, reviews and force pushes, from which the iterations are
    // rebuilt.
    static const QString PullRequestTimeline;
};

} // namespace velmor
