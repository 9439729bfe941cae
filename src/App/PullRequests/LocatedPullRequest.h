#pragma once

#include "Review/IPullRequestProvider.h"

#include <memory>

namespace velmor {

// A pull request found for one clone: the provider that serves it, where it lives, and the
// clone's remote through which its commits are fetched.
struct LocatedPullRequest
{
    std::shared_ptr<IPullRequestProvider> Provider; // compared by identity
    PullRequestRef Ref;
    QString RemoteName;

    bool operator==(const LocatedPullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("LocatedPullRequest"))
            .Add("Provider", Provider ? Provider->Id() : QString()).Add("Ref", Ref).Add("RemoteName", RemoteName)
            .Text();
    }
};

} // namespace velmor
