#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoCommentRequest.h"
#include "Providers/AzureDevOps/Dto/AdoPullRequestThreadContext.h"
#include "Providers/AzureDevOps/Dto/AdoThreadContext.h"

#include <optional>
#include <vector>

namespace velmor {

// The body of a new thread: its first comment, and for a thread on a file where it sits
// and which comparison of iterations its lines refer to.
struct AdoThreadRequest
{
    std::vector<AdoCommentRequest> Comments; // exactly one
    int Status = 1; // the service's number for an active thread
    std::optional<AdoThreadContext> ThreadContext;
    std::optional<AdoPullRequestThreadContext> PullRequestThreadContext;

    bool operator==(const AdoThreadRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoThreadRequest"))
            .Add("Comments", Comments).Add("Status", Status).Add("ThreadContext", ThreadContext)
            .Add("PullRequestThreadContext", PullRequestThreadContext)
            .Text();
    }
};

} // namespace velmor
