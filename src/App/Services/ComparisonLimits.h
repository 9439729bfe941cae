#pragma once

#include "Foundation/RecordText.h"

#include <cstdint>
#include <limits>

namespace velmor {

// The largest file side that a comparison still decodes (bytes) and diffs (lines). A side
// exactly at a limit passes.
struct ComparisonLimits
{
    std::int64_t MaxBytes = DefaultMaxBytes;
    std::int32_t MaxLines = DefaultMaxLines;

    // The built-in large-file settings (20 MiB, 500,000 lines), used until the user's
    // settings say otherwise.
    static constexpr std::int64_t DefaultMaxBytes = 20971520;
    static constexpr std::int32_t DefaultMaxLines = 500000;

    // "Load anyway": every side is decoded and diffed whatever its size.
    static constexpr ComparisonLimits Unlimited()
    {
        return {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max()};
    }

    bool operator==(const ComparisonLimits&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("ComparisonLimits")).Add("MaxBytes", MaxBytes).Add("MaxLines", MaxLines).Text(); }
};

} // namespace velmor
