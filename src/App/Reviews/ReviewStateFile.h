#pragma once

#include "App/Reviews/ReviewState.h"

namespace velmor {

// The root of "reviews.json": review key → state, in the file's order.
struct ReviewStateFile
{
    // The layout version; 0 for the older layout without one. Always written as 1.
    int Version = 1;
    OrderedMap<ReviewState> Reviews;

    bool operator==(const ReviewStateFile&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("ReviewStateFile")).Add("Version", Version).Add("Reviews", Reviews).Text(); }
};

} // namespace velmor
