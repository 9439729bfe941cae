/*
 * Holds one comment as a plain value; its kind is not recorded, so whoever keeps the record must
 * remember it.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GhUser.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmor {

// A review comment, a reply or a conversation comment.
struct GhReviewComment
{
    std::int64_t Id = 0;
    QString Body;
    std::optional<GhUser> User;
    // The minimum marks a time that was never filled in; it sorts before real comments.
    TimePoint CreatedAt = TimePoint::MinValue();

    bool operator==(const GhReviewComment&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhReviewComment"))
            .Add("Id", Id).Add("Body", Body).Add("User", User).Add("CreatedAt", CreatedAt)
            .Text();
    }
};

} // namespace velmor
