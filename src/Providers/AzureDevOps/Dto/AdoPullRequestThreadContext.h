#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoIterationContext.h"

namespace velmor {

// Which comparison of iterations a new thread's lines refer to.
struct AdoPullRequestThreadContext
{
    AdoIterationContext IterationContext;

    bool operator==(const AdoPullRequestThreadContext&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoPullRequestThreadContext")).Add("IterationContext", IterationContext).Text();
    }
};

} // namespace velmor
