#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlError.h"

#include <optional>
#include <vector>

namespace velmor {

// The envelope of every GraphQL answer. An answer with errors is a failure even when it
// carries data.
template <typename TData>
struct GqlResponse
{
    std::optional<TData> Data;
    std::vector<GqlError> Errors;

    bool operator==(const GqlResponse&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlResponse")).Add("Data", Data).Add("Errors", Errors).Text();
    }
};

} // namespace velmor
