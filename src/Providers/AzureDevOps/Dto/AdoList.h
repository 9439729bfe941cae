#pragma once

#include "Foundation/RecordText.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// The envelope of every list answer of Azure DevOps: one page, whose size the request
// bounds with "$top"; the service's other members (its count) are skipped.
template <typename T>
struct AdoList
{
    std::optional<std::vector<T>> Value; // none when the answer has no "value"

    // The items; none counts as an empty list.
    const std::vector<T>& Items() const
    {
        static const std::vector<T> none;
        return Value ? *Value : none;
    }

    bool operator==(const AdoList&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoList")).Add("Value", Value).Text(); }
};

} // namespace velmor
