#pragma once

#include "Git/GitRemote.h"
#include "Review/IPullRequestProvider.h"

#include <memory>

namespace velmor {

// A remote of a clone that a provider recognised, with the repository it made of it.
struct HostedRemote
{
    GitRemote Remote;
    std::shared_ptr<IPullRequestProvider> Provider;
    RepositoryRef Repository;
};

} // namespace velmor
