/*
 * Gathers what several queries ask about one pull request into a single value, from head and base
 * commits to timeline, threads and checks. Unselected members keep their defaults, so a reader has
 * to know which query filled the value.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlCommit.h"
#include "Providers/GitHub/Dto/GqlCommitNode.h"
#include "Providers/GitHub/Dto/GqlConnection.h"
#include "Providers/GitHub/Dto/GqlReview.h"
#include "Providers/GitHub/Dto/GqlReviewThread.h"
#include "Providers/GitHub/Dto/GqlTimelineItem.h"

#include <QString>

#include <optional>

namespace velmor {

// A pull request as the pull-request documents select it; each fills only its own members.
struct GqlPullRequest
{
    // Stays at the earliest time when the query does not select it.
    TimePoint CreatedAt = TimePoint::MinValue();
    QString HeadRefOid;
    QString BaseRefOid;
    std::optional<GqlActor> Author;
    // None means the list was not given; a present page with no nodes means it was given and is
    // empty.
    std::optional<GqlConnection<GqlTimelineItem>> TimelineItems;
    std::optional<GqlConnection<GqlReviewThread>> ReviewThreads;
    QString Id; // the node id
    QString ReviewDecision;
    // The checks lie several steps down: node, Commit, StatusCheckRollup, Contexts. Each step is
    // optional and needs its own test.
    std::optional<GqlConnection<GqlCommitNode>> Commits;

    bool operator==(const GqlPullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlPullRequest"))
            .Add("CreatedAt", CreatedAt).Add("HeadRefOid", HeadRefOid).Add("BaseRefOid", BaseRefOid)
            .Add("Author", Author).Add("TimelineItems", TimelineItems).Add("ReviewThreads", ReviewThreads)
            .Add("Id", Id).Add("ReviewDecision", ReviewDecision).Add("Commits", Commits)
            .Text();
    }
};

} // namespace velmor
