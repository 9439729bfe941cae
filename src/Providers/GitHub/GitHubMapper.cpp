#include "Providers/GitHub/GitHubMapper.h"

#include <algorithm>

namespace velmor {

namespace {

const QString CommitType = QStringLiteral("PullRequestCommit");
const QString ReviewType = QStringLiteral("PullRequestReview");
const QString ForcePushType = QStringLiteral("HeadRefForcePushedEvent");

bool HasOid(const std::optional<GqlCommitRef>& commit)
{
    return commit && !commit->Oid.isEmpty();
}

// Appends the head unless the list already ends at its commit: a head is compared only
// with the one before it, so a commit that comes back later starts a head again.
void Add(std::vector<IterationHead>& heads, IterationHead head)
{
    if (!heads.empty() && heads.back().Commit == head.Commit)
        return;
    heads.push_back(std::move(head));
}

} // namespace

const ReviewIdentity GitHubMapper::Unknown{QString(), QStringLiteral("Unknown")};

std::optional<ReviewIdentity> GitHubMapper::ToIdentity(const std::optional<GhUser>& user)
{
    if (!user || user->Login.isEmpty())
        return std::nullopt;
    return ReviewIdentity{user->Login, user->Name.isEmpty() ? user->Login : user->Name};
}

std::optional<ReviewIdentity> GitHubMapper::ToIdentity(const std::optional<GqlActor>& actor)
{
    if (!actor || actor->Login.isEmpty())
        return std::nullopt;
    return ReviewIdentity{actor->Login, actor->Login};
}

PullRequest GitHubMapper::ToPullRequest(const RepositoryRef& repository, const GhPullRequest& pullRequest)
{
    PullRequestStatus status = PullRequestStatus::Active;
    if (pullRequest.State.toUpper() == QLatin1String("CLOSED"))
        status = pullRequest.MergedAt ? PullRequestStatus::Completed : PullRequestStatus::Abandoned;

    QUrl webUrl;
    if (!pullRequest.HtmlUrl.isEmpty()) {
        webUrl = QUrl(pullRequest.HtmlUrl);
    } else {
        QString repositoryUrl = repository.WebUrl.toString(QUrl::FullyEncoded);
        while (repositoryUrl.endsWith(QLatin1Char('/')))
            repositoryUrl.chop(1);
        webUrl = QUrl(repositoryUrl + QStringLiteral("/pull/") + QString::number(pullRequest.Number));
    }

    return PullRequest{
        .Ref = PullRequestRef{repository, pullRequest.Number},
        .Title = pullRequest.Title,
        .Description = pullRequest.Body,
        .Author = ToIdentity(pullRequest.User).value_or(Unknown),
        .Status = status,
        .IsDraft = pullRequest.Draft,
        .SourceBranch = pullRequest.Head ? pullRequest.Head->Ref : QString(),
        .TargetBranch = pullRequest.Base ? pullRequest.Base->Ref : QString(),
        .CreatedAt = pullRequest.CreatedAt,
        .WebUrl = webUrl,
    };
}

std::vector<IterationHead> GitHubMapper::ToIterationHeads(const GqlPullRequest& pullRequest, const std::vector<GqlTimelineItem>& items)
{
    std::vector<const GqlCommitRef*> commits;
    std::vector<const GqlTimelineItem*> forcePushes;
    for (const GqlTimelineItem& item : items) {
        if (item.Typename == CommitType && HasOid(item.Commit))
            commits.push_back(&*item.Commit);
        else if (item.Typename == ForcePushType && HasOid(item.AfterCommit))
            forcePushes.push_back(&item);
    }
    // Oldest first; force pushes without a time come first.
    std::stable_sort(forcePushes.begin(), forcePushes.end(), [](const GqlTimelineItem* a, const GqlTimelineItem* b) {
        return a->CreatedAt.value_or(TimePoint::MinValue()) < b->CreatedAt.value_or(TimePoint::MinValue());
    });

    // The head the pull request was opened on, as far as the timeline still shows it: what
    // the earliest force push replaced, else the last commit made before the opening.
    QString first;
    if (!forcePushes.empty() && HasOid(forcePushes.front()->BeforeCommit)) {
        first = forcePushes.front()->BeforeCommit->Oid;
    } else {
        const auto madeBefore = std::find_if(commits.rbegin(), commits.rend(), [&](const GqlCommitRef* commit) {
            return commit->CommittedDate && *commit->CommittedDate <= pullRequest.CreatedAt;
        });
        if (madeBefore != commits.rend())
            first = (*madeBefore)->Oid;
        else if (!commits.empty())
            first = commits.front()->Oid;
        else
            first = pullRequest.HeadRefOid;
    }

    std::vector<IterationHead> candidates;
    for (const GqlTimelineItem& item : items) {
        if (item.Typename != ReviewType || !HasOid(item.Commit))
            continue;
        const std::optional<TimePoint> at = item.SubmittedAt ? item.SubmittedAt : item.CreatedAt;
        if (at)
            candidates.push_back({item.Commit->Oid, *at, std::nullopt, IterationReason::Push});
    }
    for (const GqlTimelineItem* push : forcePushes) {
        // A force push without a time cannot be placed after the opening: left out.
        if (push->CreatedAt)
            candidates.push_back({push->AfterCommit->Oid, *push->CreatedAt, ToIdentity(push->Actor), IterationReason::ForcePush});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const IterationHead& a, const IterationHead& b) { return a.At < b.At; });

    std::vector<IterationHead> heads;
    heads.push_back({first, pullRequest.CreatedAt, ToIdentity(pullRequest.Author), IterationReason::Create});
    for (IterationHead& candidate : candidates) {
        if (candidate.At >= pullRequest.CreatedAt)
            Add(heads, std::move(candidate));
    }

    if (!pullRequest.HeadRefOid.isEmpty()) {
        TimePoint at = heads.back().At;
        const auto lastOfHead = std::find_if(commits.rbegin(), commits.rend(),
                                             [&](const GqlCommitRef* commit) { return commit->Oid == pullRequest.HeadRefOid; });
        if (lastOfHead != commits.rend() && (*lastOfHead)->CommittedDate && *(*lastOfHead)->CommittedDate > at)
            at = *(*lastOfHead)->CommittedDate;
        Add(heads, {pullRequest.HeadRefOid, at, std::nullopt, IterationReason::Push});
    }
    return heads;
}

} // namespace velmor
