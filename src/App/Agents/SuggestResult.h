#pragma once

#include "App/Agents/SuggestionProblem.h"

#include <optional>
#include <vector>

namespace velmor {

// What became of a suggestions document: printed for the agent by `suggest`.
struct SuggestResult
{
    int Accepted = 0; // delivered or saved, not counting the ignored ones
    std::vector<SuggestionProblem> Rejected;
    std::vector<SuggestionProblem> Ignored; // the user had already dismissed or posted them
    QString Delivered;                      // "window" or "saved"
    std::optional<QString> Url;             // the pull request's web address; absent for local changes

    bool operator==(const SuggestResult&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestResult"))
            .Add("Accepted", Accepted).Add("Rejected", Rejected).Add("Ignored", Ignored).Add("Delivered", Delivered)
            .Add("Url", Url)
            .Text();
    }
};

} // namespace velmor
