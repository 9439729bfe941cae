#pragma once

#include "Providers/AzureDevOps/Dto/AdoComment.h"
#include "Providers/AzureDevOps/Dto/AdoIdentity.h"
#include "Providers/AzureDevOps/Dto/AdoIteration.h"
#include "Providers/AzureDevOps/Dto/AdoPullRequest.h"
#include "Providers/AzureDevOps/Dto/AdoThread.h"
#include "Providers/AzureDevOps/Dto/AdoThreadContext.h"
#include "Review/IterationReason.h"
#include "Review/PullRequest.h"
#include "Review/RepositoryRef.h"
#include "Review/ReviewComment.h"
#include "Review/ReviewIdentity.h"
#include "Review/ReviewIteration.h"
#include "Review/ReviewThread.h"
#include "Review/ThreadAnchor.h"
#include "Review/ThreadStatus.h"

#include <optional>

namespace velmor {

// Turns Azure DevOps' records into the shared review records and back. Pure functions;
// missing members map to the stated fallbacks, never to a failure, and words the service
// adds later fall to the stated default.
class AzureDevOpsMapper
{
public:
    // The pull request of `repository`, the repository the request was made for.
    static PullRequest ToPullRequest(const RepositoryRef& repository, const AdoPullRequest& pullRequest);
    // None for none; the id (or an empty one) and the first present of the display name,
    // the unique name and "Unknown".
    static std::optional<ReviewIdentity> ToIdentity(const std::optional<AdoIdentity>& identity);
    // The short branch of "refs/heads/…"; any other ref whole; none gives an empty text.
    static QString Branch(const QString& refName);

    // None for a deleted thread and for one without a comment that is not deleted.
    static std::optional<ReviewThread> ToThread(const AdoThread& thread);
    static ReviewComment ToComment(const AdoComment& comment);
    // The service's status name (any case) as a status; unknown names and none are `Unknown`.
    static ThreadStatus ToStatus(const QString& name);
    // The name the service takes for a status; `Active`, `Unknown` and `Comment` are "active".
    static QString ToStatusName(ThreadStatus status);
    // Where a thread sits: none for a thread about the whole pull request; lines counted
    // from 0, the end inclusive; a context without a range is a comment on the whole file.
    static std::optional<ThreadAnchor> ToAnchor(const std::optional<AdoThreadContext>& context);
    // The context a new thread sends: the range from the start of its first line to the
    // start of the line after its last, on the anchor's side.
    static AdoThreadContext ToThreadContext(const ThreadAnchor& anchor);

    static ReviewIteration ToIteration(const AdoIteration& iteration);
    // The strongest of the reason flags: rebase, then force push, creation and push.
    static IterationReason ToReason(const QString& reason);
};

} // namespace velmor
