#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The author or actor of an item.
struct GqlActor
{
    QString Login;

    bool operator==(const GqlActor&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlActor")).Add("Login", Login).Text();
    }
};

} // namespace velmor
