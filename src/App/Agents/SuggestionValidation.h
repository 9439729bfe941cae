#pragma once

#include "App/Agents/AcceptedSuggestion.h"
#include "App/Agents/SuggestionProblem.h"

#include <vector>

namespace velmor {

// What the checks made of a list of entries: the accepted ones and the rejected ones, both
// in entry order.
struct SuggestionValidation
{
    std::vector<AcceptedSuggestion> Accepted;
    std::vector<SuggestionProblem> Rejected;

    bool operator==(const SuggestionValidation&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestionValidation")).Add("Accepted", Accepted).Add("Rejected", Rejected).Text();
    }
};

} // namespace velmor
