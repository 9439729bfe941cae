/*
 * Carries the pull request together with the repository's switches for ways of merging, so one
 * answer can hold both.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlPullRequest.h"

#include <QString>

#include <optional>

namespace velmor {

// A repository with one pull request and its merge settings.
struct GqlRepository
{
    std::optional<GqlPullRequest> PullRequest;
    // These four default to false, so a query that leaves them out looks the same as a repository
    // that allows none of them.
    bool AutoMergeAllowed = false;
    bool MergeCommitAllowed = false;
    bool SquashMergeAllowed = false;
    bool RebaseMergeAllowed = false;

    bool operator==(const GqlRepository&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlRepository"))
            .Add("PullRequest", PullRequest).Add("AutoMergeAllowed", AutoMergeAllowed)
            .Add("MergeCommitAllowed", MergeCommitAllowed).Add("SquashMergeAllowed", SquashMergeAllowed)
            .Add("RebaseMergeAllowed", RebaseMergeAllowed)
            .Text();
    }
};

} // namespace velmor
