#pragma once

#include "Review/ReviewSuggestion.h"

namespace velmor {

// One entry of a suggestions document that passed every check, with its position in the
// list that was validated.
struct AcceptedSuggestion
{
    ReviewSuggestion Suggestion;
    int Index = 0;

    bool operator==(const AcceptedSuggestion&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AcceptedSuggestion")).Add("Suggestion", Suggestion).Add("Index", Index).Text();
    }
};

} // namespace velmor
