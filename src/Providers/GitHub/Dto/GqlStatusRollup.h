/*
 * Holds the page of checks under a commit, with check runs and status contexts mixed in one list.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlCheckContext.h"
#include "Providers/GitHub/Dto/GqlConnection.h"

#include <QString>

#include <optional>

namespace velmor {

// The checks of a commit.
struct GqlStatusRollup
{
    // A commit with many checks can have more than this page shows; PageInfo tells.
    std::optional<GqlConnection<GqlCheckContext>> Contexts;

    bool operator==(const GqlStatusRollup&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlStatusRollup")).Add("Contexts", Contexts).Text();
    }
};

} // namespace velmor
