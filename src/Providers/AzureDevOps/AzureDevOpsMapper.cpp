/*
 * Translates between the Azure DevOps wire types and the review model, in both directions for
 * thread statuses, anchors and votes. The functions keep no state and build on one another: a
 * summary contains a mapped pull request and its reviewers, a thread its comments and anchor, and
 * people go through one identity mapping. Words on the wire are matched ignoring case, and
 * unfamiliar ones fall to a default instead of failing. Missing texts mostly become empty or a
 * placeholder, while a missing value that the model can express stays absent.
 */
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace velmor {

namespace {

const QString UnknownName = QStringLiteral("Unknown");
const QLatin1String HeadsPrefix("refs/heads/");

// Wire positions are 32-bit; arithmetic on them is done wider and brought back within range.
int Saturated(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Strips the whole run of slashes, so "//src/a.cpp" becomes "src/a.cpp". A path of slashes alone
// becomes empty.
QString WithoutLeadingSlashes(const QString& path)
{
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == QLatin1Char('/'))
        ++start;
    return path.mid(start);
}

// A missing commit and a commit without an id both give a null string.
QString CommitId(const std::optional<AdoCommitRef>& commit)
{
    return commit && !commit->CommitId.isNull() ? commit->CommitId : QString();
}

} // namespace

PullRequest AzureDevOpsMapper::ToPullRequest(const RepositoryRef& repository, const AdoPullRequest& pullRequest)
{
    // Upper-cased once so that the comparisons ignore case. A status that is neither completed nor
    // abandoned, a missing one included, counts as active.
    const QString status = pullRequest.Status.toUpper();
    PullRequestStatus mapped = PullRequestStatus::Active;
    if (status == QLatin1String("COMPLETED"))
        mapped = PullRequestStatus::Completed;
    else if (status == QLatin1String("ABANDONED"))
        mapped = PullRequestStatus::Abandoned;

    QString web = repository.WebUrl.toString(QUrl::FullyEncoded);
    // Avoids a double slash in the address: a repository at ".../repo/" with pull request 42 gives
    // ".../repo/pullrequest/42".
    while (web.endsWith(QLatin1Char('/')))
        web.chop(1);
    web += QStringLiteral("/pullrequest/") + QString::number(pullRequest.PullRequestId);

    // Null texts become empty ones that are not null, and a pull request without a creator gets an
    // author named "Unknown" with an empty id.
    return PullRequest{
        .Ref = PullRequestRef{repository, pullRequest.PullRequestId},
        .Title = pullRequest.Title.isNull() ? QStringLiteral("") : pullRequest.Title,
        .Description = pullRequest.Description.isNull() ? QStringLiteral("") : pullRequest.Description,
        .Author = ToIdentity(pullRequest.CreatedBy).value_or(ReviewIdentity{QStringLiteral(""), UnknownName}),
        .Status = mapped,
        .IsDraft = pullRequest.IsDraft,
        .SourceBranch = Branch(pullRequest.SourceRefName),
        .TargetBranch = Branch(pullRequest.TargetRefName),
        .CreatedAt = pullRequest.CreationDate,
        .WebUrl = QUrl(web, QUrl::StrictMode),
    };
}

// None only when there is no identity at all. The name is the display name, else the unique name,
// else "Unknown". Only a null moves on to the next choice, so an empty display name is kept.
std::optional<ReviewIdentity> AzureDevOpsMapper::ToIdentity(const std::optional<AdoIdentity>& identity)
{
    if (!identity)
        return std::nullopt;
    QString name = UnknownName;
    if (!identity->DisplayName.isNull())
        name = identity->DisplayName;
    else if (!identity->UniqueName.isNull())
        name = identity->UniqueName;
    return ReviewIdentity{identity->Id.isNull() ? QStringLiteral("") : identity->Id, name};
}

// "refs/heads/feature/x" becomes "feature/x". A ref outside that prefix, such as "refs/tags/v1",
// stays whole, so it cannot be mistaken for a branch of the same name.
QString AzureDevOpsMapper::Branch(const QString& refName)
{
    if (refName.isNull())
        return QStringLiteral("");
    if (refName.startsWith(HeadsPrefix))
        return refName.mid(HeadsPrefix.size());
    return refName;
}

std::optional<ReviewThread> AzureDevOpsMapper::ToThread(const AdoThread& thread)
{
    std::vector<ReviewComment> comments;
    if (thread.Comments) {
        for (const AdoComment& comment : *thread.Comments) {
            if (!comment.IsDeleted)
                comments.push_back(ToComment(comment));
        }
    }
    // A thread whose comments have all been deleted is dropped like a deleted thread, so a
    // returned thread has at least one comment.
    if (thread.IsDeleted || comments.empty())
        return std::nullopt;
    return ReviewThread{QString::number(thread.Id), ToAnchor(thread.ThreadContext), ToStatus(thread.Status), std::move(comments)};
}

ReviewComment AzureDevOpsMapper::ToComment(const AdoComment& comment)
{
    return ReviewComment{
        .Id = QString::number(comment.Id),
        .Author = ToIdentity(comment.Author).value_or(ReviewIdentity{QStringLiteral(""), UnknownName}),
        .Content = comment.Content.isNull() ? QStringLiteral("") : comment.Content,
        .PublishedAt = comment.PublishedDate,
        .IsSystem = comment.CommentType.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0,
    };
}

// The wire's "fixed" is the model's Resolved. A missing or unfamiliar name gives Unknown.
ThreadStatus AzureDevOpsMapper::ToStatus(const QString& name)
{
    const QString status = name.toUpper();
    if (status == QLatin1String("ACTIVE"))
        return ThreadStatus::Active;
    if (status == QLatin1String("PENDING"))
        return ThreadStatus::Pending;
    if (status == QLatin1String("FIXED"))
        return ThreadStatus::Resolved;
    if (status == QLatin1String("WONTFIX"))
        return ThreadStatus::WontFix;
    if (status == QLatin1String("BYDESIGN"))
        return ThreadStatus::ByDesign;
    if (status == QLatin1String("CLOSED"))
        return ThreadStatus::Closed;
    return ThreadStatus::Unknown;
}

// The reverse of ToStatus for the statuses that have a name on the wire.
QString AzureDevOpsMapper::ToStatusName(ThreadStatus status)
{
    switch (status) {
    case ThreadStatus::Pending:
        return QStringLiteral("pending");
    case ThreadStatus::Resolved:
        return QStringLiteral("fixed");
    case ThreadStatus::WontFix:
        return QStringLiteral("wontFix");
    case ThreadStatus::ByDesign:
        return QStringLiteral("byDesign");
    case ThreadStatus::Closed:
        return QStringLiteral("closed");
    case ThreadStatus::Active:
    case ThreadStatus::Unknown:
    // These have no name of their own here and are written as "active", so an Unknown thread does
    // not come back as Unknown once its status has been written.
    case ThreadStatus::Comment:
        break;
    }
    return QStringLiteral("active");
}

std::optional<ThreadAnchor> AzureDevOpsMapper::ToAnchor(const std::optional<AdoThreadContext>& context)
{
    if (!context || context->FilePath.isEmpty())
        return std::nullopt;
    const QString path = WithoutLeadingSlashes(context->FilePath);
    // The right side wins when a context carries both.
    const bool right = context->RightFileStart.has_value();
    const std::optional<AdoPosition>& start = right ? context->RightFileStart : context->LeftFileStart;
    const std::optional<AdoPosition>& end = right ? context->RightFileEnd : context->LeftFileEnd;
    // A file without a start position is a comment on the whole file, marked by -1 for both lines.
    if (!start)
        return ThreadAnchor{path, ThreadSide::Right, -1, -1};

    // A wire line of 0 would give -1, the mark of a whole-file anchor, so it is held at 0.
    const int startLine = Saturated(std::max<qint64>(qint64(start->Line) - 1, 0));
    int endLine = startLine;
    if (end) {
        qint64 last = qint64(end->Line) - 1;
        // An end at the very beginning of a later line does not take that line in.
        if (end->Offset <= 1 && end->Line > start->Line)
            --last;
        // An end that lies before the start is pulled up to it, so the range holds at least one
        // line.
        endLine = Saturated(std::max<qint64>(last, startLine));
    }
    return ThreadAnchor{path, right ? ThreadSide::Right : ThreadSide::Left, startLine, endLine};
}

AdoThreadContext AzureDevOpsMapper::ToThreadContext(const ThreadAnchor& anchor)
{
    AdoThreadContext context;
    // The wire path has exactly one leading slash, whether or not the anchor's path brought its
    // own.
    context.FilePath = QLatin1Char('/') + WithoutLeadingSlashes(anchor.Path);
    // A whole-file anchor is sent with its path alone, without positions on either side.
    if (anchor.StartLine < 0)
        return context;
    // Lines count from 1 on the wire, and the end is the first character of the line
    // after the range.
    const AdoPosition start{Saturated(qint64(anchor.StartLine) + 1), 1};
    // One is added for counting from 1 and one for the line after the range. The sum is made in 64
    // bits, so a line near the largest int is capped instead of overflowing.
    const AdoPosition end{Saturated(qint64(anchor.EndLine) + 2), 1};
    if (anchor.Side == ThreadSide::Right) {
        context.RightFileStart = start;
        context.RightFileEnd = end;
    } else {
        context.LeftFileStart = start;
        context.LeftFileEnd = end;
    }
    return context;
}

PullRequestReviewer AzureDevOpsMapper::ToReviewer(const AdoReviewer& reviewer)
{
    const AdoIdentity identity{reviewer.Id, reviewer.DisplayName, reviewer.UniqueName};
    // Dereferencing is sound here: ToIdentity returns none only for an absent identity, and this
    // one is always present.
    return PullRequestReviewer{*ToIdentity(identity), ToVote(reviewer.Vote), reviewer.IsRequired};
}

// Works by thresholds, so numbers between the known values still map: 7 is an approval with
// suggestions, -7 waits for the author and 3 is no vote. The outer limits must be tested first,
// since 10 also passes the test for 5.
ReviewVote AzureDevOpsMapper::ToVote(int number)
{
    if (number >= 10)
        return ReviewVote::Approved;
    if (number >= 5)
        return ReviewVote::ApprovedWithSuggestions;
    if (number <= -10)
        return ReviewVote::Rejected;
    if (number <= -5)
        return ReviewVote::WaitingForAuthor;
    return ReviewVote::None;
}

// Gives the exact threshold of each vote, so ToVote turns the number back into the same vote.
int AzureDevOpsMapper::ToVoteValue(ReviewVote vote)
{
    switch (vote) {
    case ReviewVote::Approved:
        return 10;
    case ReviewVote::ApprovedWithSuggestions:
        return 5;
    case ReviewVote::WaitingForAuthor:
        return -5;
    case ReviewVote::Rejected:
        return -10;
    case ReviewVote::None:
        break;
    }
    return 0;
}

// An evaluation without a configuration, or with a disabled one, gives none. The name comes from
// the settings, else from the policy type, else it is "Policy".
std::optional<PolicyEvaluation> AzureDevOpsMapper::ToPolicyEvaluation(const AdoPolicyEvaluation& evaluation)
{
    if (!evaluation.Configuration || !evaluation.Configuration->IsEnabled)
        return std::nullopt;
    const AdoPolicyConfiguration& configuration = *evaluation.Configuration;
    // Only a missing name falls through; an empty one stays.
    QString name = QStringLiteral("Policy");
    if (configuration.Settings && !configuration.Settings->DisplayName.isNull())
        name = configuration.Settings->DisplayName;
    else if (configuration.Type && !configuration.Type->DisplayName.isNull())
        name = configuration.Type->DisplayName;

    const QString status = evaluation.Status.toUpper();
    // The default for a status not listed below, so an unfamiliar one is not shown as approved.
    PolicyStatus mapped = PolicyStatus::Broken;
    if (status == QLatin1String("APPROVED"))
        mapped = PolicyStatus::Approved;
    else if (status == QLatin1String("REJECTED"))
        mapped = PolicyStatus::Rejected;
    else if (status == QLatin1String("RUNNING"))
        mapped = PolicyStatus::Running;
    else if (status == QLatin1String("QUEUED"))
        mapped = PolicyStatus::Queued;
    else if (status == QLatin1String("NOTAPPLICABLE"))
        mapped = PolicyStatus::NotApplicable;
    return PolicyEvaluation{name, mapped, configuration.IsBlocking};
}

PullRequestSummary AzureDevOpsMapper::ToSummary(const RepositoryRef& repository, const AdoPullRequest& pullRequest, const QString& me)
{
    // The null test is needed because QString treats a null string as equal to an empty one. Ids
    // are compared ignoring case.
    const auto isMe = [&me](const QString& id) { return !id.isNull() && id.compare(me, Qt::CaseInsensitive) == 0; };
    PullRequestSummary summary;
    summary.PullRequest = ToPullRequest(repository, pullRequest);
    if (pullRequest.Reviewers) {
        for (const AdoReviewer& reviewer : *pullRequest.Reviewers)
            summary.Reviewers.push_back(ToReviewer(reviewer));
    }
    summary.IsAuthor = pullRequest.CreatedBy && isMe(pullRequest.CreatedBy->Id);
    // Searches the mapped reviewers and takes the first match. It must run after the list is
    // filled, because adding to the vector could invalidate the iterator.
    const auto mine = std::find_if(summary.Reviewers.begin(), summary.Reviewers.end(),
                                   [&isMe](const PullRequestReviewer& reviewer) { return isMe(reviewer.Identity.Id); });
    summary.IsReviewer = mine != summary.Reviewers.end();
    // The iterator is the end of the list when nobody matched, so it is read only for a reviewer.
    summary.MyVote = summary.IsReviewer ? mine->Vote : ReviewVote::None;
    // Azure DevOps rows are never found by a mention.
    summary.MentionsMe = false;
    return summary;
}

// The author stays absent when the wire has none, unlike in ToPullRequest, which fills in a
// placeholder.
ReviewIteration AzureDevOpsMapper::ToIteration(const AdoIteration& iteration)
{
    const QString target = CommitId(iteration.TargetRefCommit);
    // Without a common commit the target commit stands in as the merge base. If that is missing
    // too, both are null.
    const bool hasCommon = iteration.CommonRefCommit && !iteration.CommonRefCommit->CommitId.isNull();
    return ReviewIteration{
        .Number = iteration.Id,
        .SourceCommit = CommitId(iteration.SourceRefCommit),
        .TargetCommit = target,
        .MergeBaseCommit = hasCommon ? iteration.CommonRefCommit->CommitId : target,
        .CreatedAt = iteration.CreatedDate,
        .Author = ToIdentity(iteration.Author),
        .Reason = ToReason(iteration.Reason),
    };
}

// The reason may be a list of flags, and the first match in the order rebase, force push, create,
// push decides. "push, forcePush" gives ForcePush whatever the order in the text. No known flag
// gives Other.
IterationReason AzureDevOpsMapper::ToReason(const QString& reason)
{
    QStringList flags;
    for (const QString& piece : reason.split(QLatin1Char(','))) {
        const QString flag = piece.trimmed();
        if (!flag.isEmpty())
            flags.append(flag);
    }
    // Compares whole flags, not parts of them, so "push" is not found inside "forcePush".
    const auto has = [&flags](QLatin1String name) { return flags.contains(name, Qt::CaseInsensitive); };
    if (has(QLatin1String("rebase")))
        return IterationReason::Rebase;
    if (has(QLatin1String("forcePush")))
        return IterationReason::ForcePush;
    if (has(QLatin1String("create")))
        return IterationReason::Create;
    if (has(QLatin1String("push")))
        return IterationReason::Push;
    return IterationReason::Other;
}

} // namespace velmor
