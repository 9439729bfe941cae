#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// What a running window publishes in its instance file: its pipe and the review that its
// active tab shows.
struct InstanceEntry
{
    QString PipeName;
    std::optional<QString> ReviewKey; // absent while no tab with a review is active

    bool operator==(const InstanceEntry&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("InstanceEntry")).Add("PipeName", PipeName).Add("ReviewKey", ReviewKey).Text();
    }
};

} // namespace velmor
