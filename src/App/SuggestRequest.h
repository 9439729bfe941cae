#pragma once

#include "App/Agents/SuggestionsSource.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "Core/ChangeSource.h"
#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// `suggest`: suggestions for a pull request (Target), or private notes on the local
// changes of a clone (Local).
struct SuggestRequest
{
    std::optional<QString> Output; // --output, absolute
    std::optional<QString> RepositoryPath;
    std::optional<PullRequestTarget> Target;
    std::optional<QString> File; // absent: standard input
    std::optional<SuggestionsSource> Source; // overrides the document's source
    bool Open = false;
    std::optional<ChangeSource> Local;

    bool operator==(const SuggestRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestRequest"))
            .Add("Output", Output)
            .Add("RepositoryPath", RepositoryPath)
            .Add("Target", Target)
            .Add("File", File)
            .Add("Source", Source)
            .Add("Open", Open)
            .Add("Local", Local)
            .Text();
    }
};

} // namespace velmor
