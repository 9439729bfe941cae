#pragma once

#include "App/Reviews/LocalAnchor.h"
#include "App/Reviews/SuggestionReaction.h"
#include "Review/ReviewSuggestion.h"
#include "Review/SuggestionStatus.h"

#include <optional>

namespace velmor {

// An agent suggestion (on a pull request) or private note (on local changes) as it was
// received and kept in the review state.
struct StoredSuggestion
{
    ReviewSuggestion Suggestion;
    QString SourceId;   // the review agent that sent it
    QString SourceName; // the name shown for that agent
    int Iteration = 0;  // the pull-request iteration it was made against
    std::optional<int> BaseIteration;
    TimePoint ReceivedAt;
    SuggestionStatus Status = SuggestionStatus::Open;
    std::optional<SuggestionReaction> Reaction;
    std::optional<LocalAnchor> Local; // for a note on local changes: the file's two sides when received

    bool operator==(const StoredSuggestion&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("StoredSuggestion"))
            .Add("Suggestion", Suggestion).Add("SourceId", SourceId).Add("SourceName", SourceName)
            .Add("Iteration", Iteration).Add("BaseIteration", BaseIteration).Add("ReceivedAt", ReceivedAt)
            .Add("Status", Status).Add("Reaction", Reaction).Add("Local", Local)
            .Text();
    }
};

} // namespace velmor
