#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// One finding of a suggestions document, exactly as the agent wrote it: nothing is
// checked while reading (the importer does that), so every member may be absent.
struct SuggestionEntry
{
    std::optional<QString> Id;
    std::optional<QString> Path;
    std::optional<QString> Side; // "right" or "left" in any letter case; absent means "right"
    std::optional<int> StartLine; // 1-based, 0 for the whole file
    std::optional<int> EndLine;   // inclusive; absent means StartLine
    std::optional<QString> Category;
    std::optional<QString> Body; // Markdown
    std::optional<QString> Rationale;
    std::optional<QString> SuggestedCode;

    bool operator==(const SuggestionEntry&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SuggestionEntry"))
            .Add("Id", Id).Add("Path", Path).Add("Side", Side).Add("StartLine", StartLine).Add("EndLine", EndLine)
            .Add("Category", Category).Add("Body", Body).Add("Rationale", Rationale).Add("SuggestedCode", SuggestedCode)
            .Text();
    }
};

} // namespace velmor
