/*
 * Links a commit node to the page of checks that ran on the commit.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlStatusRollup.h"

#include <QString>

#include <optional>

namespace velmor {

// A commit with its checks.
struct GqlCommit
{
    // None is not equal to a rollup whose own page is absent or empty.
    std::optional<GqlStatusRollup> StatusCheckRollup;

    bool operator==(const GqlCommit&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlCommit")).Add("StatusCheckRollup", StatusCheckRollup).Text();
    }
};

} // namespace velmor
