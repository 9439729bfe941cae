#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// Lines added and deleted in one file; both absent when git reports the file as binary.
struct LineStats
{
    std::optional<int> Added;
    std::optional<int> Deleted;

    bool operator==(const LineStats&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("LineStats")).Add("Added", Added).Add("Deleted", Deleted).Text(); }
};

} // namespace velmor
