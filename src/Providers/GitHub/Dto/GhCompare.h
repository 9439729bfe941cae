#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GhCommit.h"

#include <QString>

#include <optional>

namespace velmor {

// The comparison of two commits; only their merge base is read.
struct GhCompare
{
    std::optional<GhCommit> MergeBaseCommit;

    bool operator==(const GhCompare&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhCompare")).Add("MergeBaseCommit", MergeBaseCommit).Text();
    }
};

} // namespace velmor
