/*
 * Plain value record describing one pull request, with a text form that lists its fields in
 * declaration order through RecordText.
 */
#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// The pull request a review context describes.
struct ContextPullRequest
{
    QString Provider; // "github" or "azure-devops"
    QString Repository;
    int Number = 0;
    QString Title;
    QString Description; // Markdown
    QString Url;
    QString Author; // display name
    QString SourceBranch;
    QString TargetBranch;

    // Compares field by field, and QString equality is case-sensitive, so a repository or branch
    // name differing only in letter case makes two records unequal.
    bool operator==(const ContextPullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextPullRequest"))
            .Add("Provider", Provider).Add("Repository", Repository).Add("Number", Number).Add("Title", Title)
            .Add("Description", Description).Add("Url", Url).Add("Author", Author)
            .Add("SourceBranch", SourceBranch).Add("TargetBranch", TargetBranch)
            .Text();
    }
};

} // namespace velmor
