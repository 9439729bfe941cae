#pragma once

#include "App/Agents/ReviewScope.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "Core/ChangeSource.h"
#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// `review-context`: a pull request's comparison (Target and Scope), or the local changes
// of a clone (Local, with neither).
struct ReviewContextRequest
{
    std::optional<QString> Output; // --output, absolute
    std::optional<QString> RepositoryPath;
    std::optional<PullRequestTarget> Target;
    std::optional<ReviewScope> Scope;
    int ContextLines = 3;
    std::optional<ChangeSource> Local; // the unstaged or the staged changes

    bool operator==(const ReviewContextRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewContextRequest"))
            .Add("Output", Output)
            .Add("RepositoryPath", RepositoryPath)
            .Add("Target", Target)
            .Add("Scope", Scope)
            .Add("ContextLines", ContextLines)
            .Add("Local", Local)
            .Text();
    }
};

} // namespace velmor
