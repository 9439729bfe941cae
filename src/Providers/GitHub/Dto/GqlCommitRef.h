/*
 * Identifies a commit by object id and date, for comments and timeline items, which need no
 * checks.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"

#include <QString>

#include <optional>

namespace velmor {

// A commit reference.
struct GqlCommitRef
{
    QString Oid;
    // An absent date is none here, not TimePoint::MinValue().
    std::optional<TimePoint> CommittedDate;

    bool operator==(const GqlCommitRef&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlCommitRef")).Add("Oid", Oid).Add("CommittedDate", CommittedDate).Text();
    }
};

} // namespace velmor
