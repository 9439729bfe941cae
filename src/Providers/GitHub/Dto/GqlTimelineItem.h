#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlCommit.h"
#include "Providers/GitHub/Dto/GqlCommitRef.h"

#include <QString>

#include <optional>

namespace velmor {

// One item of a pull request's timeline: a commit, a review or a force push; which members are filled depends on the kind.
struct GqlTimelineItem
{
    QString Typename; // "PullRequestCommit", "PullRequestReview" or "HeadRefForcePushedEvent"
    std::optional<TimePoint> CreatedAt;
    std::optional<TimePoint> SubmittedAt;
    std::optional<GqlActor> Author;
    std::optional<GqlActor> Actor;
    std::optional<GqlCommitRef> Commit;
    std::optional<GqlCommitRef> AfterCommit;
    std::optional<GqlCommitRef> BeforeCommit;

    bool operator==(const GqlTimelineItem&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlTimelineItem"))
            .Add("Typename", Typename).Add("CreatedAt", CreatedAt).Add("SubmittedAt", SubmittedAt)
            .Add("Author", Author).Add("Actor", Actor).Add("Commit", Commit).Add("AfterCommit", AfterCommit)
            .Add("BeforeCommit", BeforeCommit)
            .Text();
    }
};

} // namespace velmor
