#pragma once

#include "App/Reviews/StoredSuggestion.h"

#include <vector>

namespace velmor {

// Suggestions that the `suggest` command hands to a window over its pipe.
struct SuggestionDelivery
{
    QString ReviewKey; // the review state key of the pull request or local folder
    QString SourceId;
    QString SourceName;
    std::vector<StoredSuggestion> Suggestions; // in the order the command built them

    bool operator==(const SuggestionDelivery&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestionDelivery"))
            .Add("ReviewKey", ReviewKey).Add("SourceId", SourceId).Add("SourceName", SourceName)
            .Add("Suggestions", Suggestions)
            .Text();
    }
};

} // namespace velmor
