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
    // The review threads with their first 100 comments each.
    static const QString PullRequestThreads;
    // The review decision and the checks and statuses of the head commit.
    static const QString PullRequestChecks;
    // The merge methods the repository allows, and the pull request's node id.
    static const QString PullRequestMergeSettings;
    // One page of 50 open pull requests of a search, with the signed-in login.
    static const QString InboxSearch;

    // The mutations, each aliasing its field as "result".
    static const QString ResolveThread;
    static const QString UnresolveThread;
    static const QString AddReview;
    static const QString AddReviewThread;
    static const QString AddReviewReply;
    static const QString SubmitReview;
    static const QString DeleteReview;
    static const QString EnableAutoMerge;
    static const QString DisableAutoMerge;
};

} // namespace velmor
