#pragma once

#include "App/Agents/SuggestionProblem.h"

#include <vector>

namespace velmor {

// A window's answer to a delivery.
struct SuggestionDeliveryReply
{
    bool Accepted = false;
    std::vector<SuggestionProblem> Ignored; // the user had already acted on these

    // The answer of a window that could not take the suggestions: not accepted, nothing
    // ignored.
    static const SuggestionDeliveryReply& NotShown();

    bool operator==(const SuggestionDeliveryReply&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestionDeliveryReply")).Add("Accepted", Accepted).Add("Ignored", Ignored).Text();
    }
};

} // namespace velmor
