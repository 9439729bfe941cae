#pragma once

#include "Providers/GitHub/Dto/GhPullRequest.h"
#include "Providers/GitHub/Dto/GhUser.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlPullRequest.h"
#include "Providers/GitHub/Dto/GqlTimelineItem.h"
#include "Providers/GitHub/IterationHead.h"
#include "Review/PullRequest.h"
#include "Review/RepositoryRef.h"
#include "Review/ReviewIdentity.h"

#include <optional>
#include <vector>

namespace velmor {

// Turns GitHub's records into the shared review records. Pure functions; where a text a
// review record needs is missing on the wire, an empty text takes its place.
class GitHubMapper
{
public:
    // Stands for a missing author.
    static const ReviewIdentity Unknown;

    // Nothing without a login; the display name is the user's name, else the login.
    static std::optional<ReviewIdentity> ToIdentity(const std::optional<GhUser>& user);
    // Nothing without a login; otherwise the login twice.
    static std::optional<ReviewIdentity> ToIdentity(const std::optional<GqlActor>& actor);

    // The pull request of `repository`, the repository the request was made for.
    static PullRequest ToPullRequest(const RepositoryRef& repository, const GhPullRequest& pullRequest);

    // The heads of the pull request's history, oldest first, never repeating the head
    // before: where it was opened, each head a review was submitted on or a force push
    // made, and the current head.
    static std::vector<IterationHead> ToIterationHeads(const GqlPullRequest& pullRequest, const std::vector<GqlTimelineItem>& items);
};

} // namespace velmor
