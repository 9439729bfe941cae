/*
 * Generic page of nodes with the cursor data for asking for the next one, used for threads,
 * comments, checks and searches alike.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlPageInfo.h"

#include <optional>
#include <vector>

namespace velmor {

// One page of a GraphQL list.
template <typename TNode>
struct GqlConnection
{
    // Without it there is no cursor to continue from.
    std::optional<GqlPageInfo> PageInfo;
    std::vector<TNode> Nodes;

    bool operator==(const GqlConnection&) const = default;

    QString ToString() const
    {
        // The printed name is the same for every TNode.
        return RecordText(QStringLiteral("GqlConnection")).Add("PageInfo", PageInfo).Add("Nodes", Nodes).Text();
    }
};

} // namespace velmor
