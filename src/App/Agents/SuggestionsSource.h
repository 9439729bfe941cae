#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// Who produced a suggestions document.
struct SuggestionsSource
{
    std::optional<QString> Id;   // the agent's stable id, such as "claude-code"
    std::optional<QString> Name; // the name shown on its suggestions

    bool operator==(const SuggestionsSource&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("SuggestionsSource")).Add("Id", Id).Add("Name", Name).Text(); }
};

} // namespace velmor
