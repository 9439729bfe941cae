#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GhTeam.h"
#include "Providers/GitHub/Dto/GhUser.h"

#include <QString>

#include <vector>

namespace velmor {

// The users and teams whose review is requested and not yet given.
struct GhRequestedReviewers
{
    std::vector<GhUser> Users;
    std::vector<GhTeam> Teams;

    bool operator==(const GhRequestedReviewers&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhRequestedReviewers")).Add("Users", Users).Add("Teams", Teams).Text();
    }
};

} // namespace velmor
