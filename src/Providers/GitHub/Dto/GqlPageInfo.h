#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// Where a connection's page ends.
struct GqlPageInfo
{
    bool HasNextPage = false;
    QString EndCursor; // the "after" of the next page

    bool operator==(const GqlPageInfo&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlPageInfo"))
            .Add("HasNextPage", HasNextPage).Add("EndCursor", EndCursor)
            .Text();
    }
};

} // namespace velmor
