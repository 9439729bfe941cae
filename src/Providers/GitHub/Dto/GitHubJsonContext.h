#pragma once

#include "Foundation/Json.h"
#include "Providers/GitHub/Dto/GhBranch.h"
#include "Providers/GitHub/Dto/GhCommit.h"
#include "Providers/GitHub/Dto/GhCompare.h"
#include "Providers/GitHub/Dto/GhError.h"
#include "Providers/GitHub/Dto/GhNewCommentRequest.h"
#include "Providers/GitHub/Dto/GhOrganization.h"
#include "Providers/GitHub/Dto/GhPullRequest.h"
#include "Providers/GitHub/Dto/GhReplyRequest.h"
#include "Providers/GitHub/Dto/GhRepository.h"
#include "Providers/GitHub/Dto/GhRequestedReviewers.h"
#include "Providers/GitHub/Dto/GhReview.h"
#include "Providers/GitHub/Dto/GhReviewComment.h"
#include "Providers/GitHub/Dto/GhReviewRequest.h"
#include "Providers/GitHub/Dto/GhTeam.h"
#include "Providers/GitHub/Dto/GhUser.h"

#include <vector>

namespace velmor {

// The JSON of the REST records. Keys are the member names in lower snake case
// ("merge_base_commit"), matched ignoring case when read; members GitHub added that a
// record lacks are skipped; a missing member reads as absent (a null text, none, an empty
// list, false, 0, the earliest point in time), and so does a JSON null, except where a
// boolean, a number or a required date is expected, which fails. Request bodies are
// written compactly, members in order, absent ones left out.
class GitHubJsonContext
{
public:
    // The binding of T (see JsonBinding): the records above and lists of organisations,
    // pull requests, reviews and review comments, the page types of paged reads.
    template <typename T>
    static T Read(const Json& json);

    static Json Write(const GhNewCommentRequest& request);
    static Json Write(const GhReplyRequest& request);
    static Json Write(const GhReviewRequest& request);
};

template <> GhUser GitHubJsonContext::Read<GhUser>(const Json& json);
template <> GhOrganization GitHubJsonContext::Read<GhOrganization>(const Json& json);
template <> GhTeam GitHubJsonContext::Read<GhTeam>(const Json& json);
template <> GhRepository GitHubJsonContext::Read<GhRepository>(const Json& json);
template <> GhBranch GitHubJsonContext::Read<GhBranch>(const Json& json);
template <> GhPullRequest GitHubJsonContext::Read<GhPullRequest>(const Json& json);
template <> GhRequestedReviewers GitHubJsonContext::Read<GhRequestedReviewers>(const Json& json);
template <> GhReview GitHubJsonContext::Read<GhReview>(const Json& json);
template <> GhReviewComment GitHubJsonContext::Read<GhReviewComment>(const Json& json);
template <> GhCommit GitHubJsonContext::Read<GhCommit>(const Json& json);
template <> GhCompare GitHubJsonContext::Read<GhCompare>(const Json& json);
template <> GhError GitHubJsonContext::Read<GhError>(const Json& json);
template <> std::vector<GhOrganization> GitHubJsonContext::Read<std::vector<GhOrganization>>(const Json& json);
template <> std::vector<GhPullRequest> GitHubJsonContext::Read<std::vector<GhPullRequest>>(const Json& json);
template <> std::vector<GhReview> GitHubJsonContext::Read<std::vector<GhReview>>(const Json& json);
template <> std::vector<GhReviewComment> GitHubJsonContext::Read<std::vector<GhReviewComment>>(const Json& json);

} // namespace velmor
