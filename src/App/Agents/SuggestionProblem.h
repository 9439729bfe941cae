#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// Why one suggestion of a document was rejected or ignored.
struct SuggestionProblem
{
    int Index = 0;  // 0-based position in the document's "suggestions" array
    QString Reason; // one complete sentence for the agent

    bool operator==(const SuggestionProblem&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("SuggestionProblem")).Add("Index", Index).Add("Reason", Reason).Text(); }
};

} // namespace velmor
