#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The body of a vote: 10, 5, 0, -5 or -10.
struct AdoVoteRequest
{
    int Vote = 0;

    bool operator==(const AdoVoteRequest&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoVoteRequest")).Add("Vote", Vote).Text(); }
};

} // namespace velmor
