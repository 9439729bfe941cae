#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A review that carries a vote.
struct GhReviewRequest
{
    QString Event; // "APPROVE" or "REQUEST_CHANGES"
    QString Body; // absent for a plain approval

    bool operator==(const GhReviewRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhReviewRequest")).Add("Event", Event).Add("Body", Body).Text();
    }
};

} // namespace velmor
