/*
 * Carries one pull request's details as a plain value that is compared field by field and can be
 * printed as text.
 */
#pragma once

#include "Foundation/TimePoint.h"
#include "Review/PullRequestRef.h"
#include "Review/PullRequestStatus.h"
#include "Review/ReviewIdentity.h"

namespace velmor {

// A pull request's details.
struct PullRequest
{
    PullRequestRef Ref;
    QString Title;
    QString Description; // Markdown; empty when there is none
    ReviewIdentity Author;
    // A default-constructed record already reads as active, with number 0 in Ref, so the status
    // alone does not show that it was filled in.
    PullRequestStatus Status = PullRequestStatus::Active;
    bool IsDraft = false;
    QString SourceBranch;
    QString TargetBranch;
    TimePoint CreatedAt;
    QUrl WebUrl;

    // A changed title or draft flag makes two records unequal; compare Ref to ask whether both
    // mean the same pull request.
    bool operator==(const PullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("PullRequest"))
            .Add("Ref", Ref).Add("Title", Title).Add("Description", Description).Add("Author", Author)
            .Add("Status", Status).Add("IsDraft", IsDraft).Add("SourceBranch", SourceBranch)
            .Add("TargetBranch", TargetBranch).Add("CreatedAt", CreatedAt).Add("WebUrl", WebUrl.toString())
            .Text();
    }
};

} // namespace velmor
