#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlMutationPayload.h"

#include <QString>

#include <optional>

namespace velmor {

// The data of every mutation, whose root field is named "result".
struct GqlMutationData
{
    std::optional<GqlMutationPayload> Result;

    bool operator==(const GqlMutationData&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlMutationData")).Add("Result", Result).Text();
    }
};

} // namespace velmor
