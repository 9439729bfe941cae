/*
 * Carries one pull request from the JSON reader to its users, and back through the matching
 * writer, with the author, repository and reviewers as nested records of their own.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/AzureDevOps/Dto/AdoIdentity.h"
#include "Providers/AzureDevOps/Dto/AdoRepository.h"
#include "Providers/AzureDevOps/Dto/AdoReviewer.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// A pull request as the pull-request resources give it.
struct AdoPullRequest
{
    // The reader's values follow the order of these fields, so a field added or moved here needs
    // the same change there; two neighbouring texts out of step would still compile.
    int PullRequestId = 0;
    QString Title;
    QString Description; // Markdown
    QString Status; // "active", "completed", "abandoned", in any case
    bool IsDraft = false;
    std::optional<AdoIdentity> CreatedBy;
    TimePoint CreationDate = TimePoint::MinValue();
    QString SourceRefName; // a full ref name: "refs/heads/feature"
    QString TargetRefName;
    std::optional<AdoRepository> Repository;
    // None when the answer gave no list, an empty vector when it gave an empty one.
    std::optional<std::vector<AdoReviewer>> Reviewers;

    bool operator==(const AdoPullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoPullRequest"))
            .Add("PullRequestId", PullRequestId).Add("Title", Title).Add("Description", Description)
            .Add("Status", Status).Add("IsDraft", IsDraft).Add("CreatedBy", CreatedBy).Add("CreationDate", CreationDate)
            .Add("SourceRefName", SourceRefName).Add("TargetRefName", TargetRefName).Add("Repository", Repository)
            .Add("Reviewers", Reviewers)
            .Text();
    }
};

} // namespace velmor
