/*
 * Plain value for one entry in a thread's page of comments, compared member by member and printed
 * through RecordText.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlCommit.h"
#include "Providers/GitHub/Dto/GqlCommitRef.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmor {

// A comment of a review thread.
struct GqlComment
{
    // None means no number was given, which stays distinct from 0.
    std::optional<std::int64_t> DatabaseId;
    QString Body;
    // The earliest time stands for a missing date, so test for it before showing or sorting.
    TimePoint CreatedAt = TimePoint::MinValue();
    std::optional<GqlActor> Author;
    std::optional<GqlCommitRef> OriginalCommit;

    bool operator==(const GqlComment&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlComment"))
            .Add("DatabaseId", DatabaseId).Add("Body", Body).Add("CreatedAt", CreatedAt).Add("Author", Author)
            .Add("OriginalCommit", OriginalCommit)
            .Text();
    }
};

} // namespace velmor
