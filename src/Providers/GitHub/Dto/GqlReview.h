#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A review named by its node id.
struct GqlReview
{
    QString Id;

    bool operator==(const GqlReview&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlReview")).Add("Id", Id).Text();
    }
};

} // namespace velmor
