#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoComment.h"
#include "Providers/AzureDevOps/Dto/AdoThreadContext.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// A comment thread of a pull request.
struct AdoThread
{
    int Id = 0;
    QString Status; // the service's status name: "active", "fixed", …
    bool IsDeleted = false;
    std::optional<AdoThreadContext> ThreadContext; // absent on a thread about the whole pull request
    std::optional<std::vector<AdoComment>> Comments; // in the service's order

    bool operator==(const AdoThread&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoThread"))
            .Add("Id", Id).Add("Status", Status).Add("IsDeleted", IsDeleted).Add("ThreadContext", ThreadContext)
            .Add("Comments", Comments)
            .Text();
    }
};

} // namespace velmor
