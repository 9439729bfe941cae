#pragma once

#include "App/Agents/SuggestionEntry.h"
#include "App/Agents/SuggestionsSource.h"

#include <vector>

namespace velmor {

// An agent's findings on one comparison: a pull-request iteration (optionally against an
// earlier one) or, with `Snapshot`, a clone's local changes.
struct SuggestionsDocument
{
    std::optional<QString> Schema;
    std::optional<SuggestionsSource> Source;
    std::optional<int> Iteration;
    std::optional<int> BaseIteration; // absent means against the merge base
    std::optional<QString> Summary;
    std::optional<std::vector<SuggestionEntry>> Suggestions; // absent counts as an empty list
    std::optional<QString> Snapshot;

    // The schema id that a document names.
    static QString SchemaId() { return QStringLiteral("velmor.suggestions/1"); }

    bool operator==(const SuggestionsDocument&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestionsDocument"))
            .Add("Schema", Schema).Add("Source", Source).Add("Iteration", Iteration).Add("BaseIteration", BaseIteration)
            .Add("Summary", Summary).Add("Suggestions", Suggestions).Add("Snapshot", Snapshot)
            .Text();
    }
};

} // namespace velmor
