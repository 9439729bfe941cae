#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// One entry of a GraphQL answer's "errors".
struct GqlError
{
    QString Message;
    QString Type; // "NOT_FOUND" marks a missing object

    bool operator==(const GqlError&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlError")).Add("Message", Message).Add("Type", Type).Text();
    }
};

} // namespace velmor
