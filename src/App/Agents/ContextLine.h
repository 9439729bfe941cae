#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// One line of a hunk. Numbers are 1-based; an added line has no old number, a removed
// line no new one.
struct ContextLine
{
    QString Kind; // " " unchanged, "+" added, "-" removed
    std::optional<int> Old;
    std::optional<int> New;
    QString Text; // without its line ending

    bool operator==(const ContextLine&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextLine")).Add("Kind", Kind).Add("Old", Old).Add("New", New).Add("Text", Text).Text();
    }
};

} // namespace velmor
