#pragma once

#include "App/Agents/SuggestionProblem.h"
#include "App/Reviews/ReviewState.h"

#include <vector>

namespace velmor {

// A review state with a source's new run merged in, and the run's suggestions that the
// user had already acted on (positions in the run).
struct SuggestionMerge
{
    ReviewState State;
    std::vector<SuggestionProblem> Ignored;

    bool operator==(const SuggestionMerge&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestionMerge")).Add("State", State).Add("Ignored", Ignored).Text();
    }
};

} // namespace velmor
