#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlConnection.h"
#include "Providers/GitHub/Dto/GqlSearchPullRequest.h"

#include <QString>

#include <optional>

namespace velmor {

// The data of the inbox search: who is signed in and the pull requests found.
struct GqlSearchData
{
    std::optional<GqlActor> Viewer;
    std::optional<GqlConnection<GqlSearchPullRequest>> Search;

    bool operator==(const GqlSearchData&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlSearchData")).Add("Viewer", Viewer).Add("Search", Search).Text();
    }
};

} // namespace velmor
