/*
 * Names the repository a search hit belongs to, without the merge settings that GqlRepository has.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlActor.h"

#include <QString>

#include <optional>

namespace velmor {

// The repository of a search result.
struct GqlSearchRepository
{
    QString Name;
    // Owner's Login and Name together form "owner/name"; without an owner the name alone is
    // ambiguous.
    std::optional<GqlActor> Owner;

    bool operator==(const GqlSearchRepository&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlSearchRepository")).Add("Name", Name).Add("Owner", Owner).Text();
    }
};

} // namespace velmor
