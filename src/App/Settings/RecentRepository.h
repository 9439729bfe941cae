#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"

namespace velmor {

// A folder opened recently, and when (UTC).
struct RecentRepository
{
    QString Path;
    TimePoint LastOpened;

    // Path ordinally; LastOpened as the same instant.
    bool operator==(const RecentRepository&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("RecentRepository")).Add("Path", Path).Add("LastOpened", LastOpened).Text();
    }
};

} // namespace velmor
