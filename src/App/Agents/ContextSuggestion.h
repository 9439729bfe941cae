#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// An earlier agent suggestion that the user acted on, with what became of it.
struct ContextSuggestion
{
    QString Source; // the name of the agent that made it
    QString Path;
    QString Side; // "right" or "left"
    int StartLine = 0; // 1-based; 0 for the whole file
    int EndLine = 0;
    QString Body;
    QString Outcome; // "disliked", "dismissed", "posted" or "liked"

    bool operator==(const ContextSuggestion&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextSuggestion"))
            .Add("Source", Source).Add("Path", Path).Add("Side", Side).Add("StartLine", StartLine).Add("EndLine", EndLine)
            .Add("Body", Body).Add("Outcome", Outcome)
            .Text();
    }
};

} // namespace velmor
