#pragma once

#include "App/Agents/ContextComparison.h"
#include "App/Agents/ContextFile.h"
#include "App/Agents/ContextLocal.h"
#include "App/Agents/ContextPullRequest.h"
#include "App/Agents/ContextSuggestion.h"
#include "App/Agents/ContextThread.h"

namespace velmor {

// One comparison as an outside review agent reads it: a pull request's iterations (with
// `PullRequest` and `Comparison`) or a clone's local changes (with `Local`).
struct ReviewContextDocument
{
    QString Schema; // ReviewContextTexts::SchemaId()
    std::optional<ContextPullRequest> PullRequest;
    std::optional<ContextComparison> Comparison;
    std::optional<ContextLocal> Local;
    std::vector<ContextFile> Files;
    std::vector<ContextThread> Threads;
    std::vector<ContextSuggestion> PreviousSuggestions;
    QString Instructions;

    bool operator==(const ReviewContextDocument&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewContextDocument"))
            .Add("Schema", Schema).Add("PullRequest", PullRequest).Add("Comparison", Comparison).Add("Local", Local)
            .Add("Files", Files).Add("Threads", Threads).Add("PreviousSuggestions", PreviousSuggestions)
            .Add("Instructions", Instructions)
            .Text();
    }
};

} // namespace velmor
