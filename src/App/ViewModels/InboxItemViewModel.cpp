/*
 * Builds inbox rows from two sources: a provider's pull-request summary or a review state stored
 * from an earlier opening. Both From overloads fill the same value type and take the current time
 * from the caller, so the rows of one rebuild share one reference for their age texts. StatusOf
 * reduces the reviewers' votes to a text and a tone, and only summaries go through it.
 */
#include "App/ViewModels/InboxItemViewModel.h"

#include "App/Reviews/ReviewState.h"
#include "App/Services/System/RelativeTime.h"
#include "Review/PullRequestSummary.h"

#include <algorithm>

namespace velmor {

namespace {

bool Approves(ReviewVote vote)
{
    return vote == ReviewVote::Approved || vote == ReviewVote::ApprovedWithSuggestions;
}

// The first rule that applies: draft, a rejection, the required reviewers' votes, any
// approval, nothing yet. Numbers use invariant digits.
std::pair<QString, InboxItemStatus> StatusOf(const PullRequestSummary& summary)
{
    // Checked before the votes, so a draft that someone has rejected still reads "Draft".
    if (summary.PullRequest.IsDraft)
        return {QStringLiteral("Draft"), InboxItemStatus::Idle};
    const std::vector<PullRequestReviewer>& reviewers = summary.Reviewers;
    // A rejection by one reviewer decides the status, whether that reviewer is required or
    // optional.
    if (std::any_of(reviewers.begin(), reviewers.end(), [](const PullRequestReviewer& r) { return r.Vote == ReviewVote::Rejected; }))
        return {QStringLiteral("Rejected"), InboxItemStatus::Error};
    const auto required = std::count_if(reviewers.begin(), reviewers.end(), [](const PullRequestReviewer& r) { return r.IsRequired; });
    if (required > 0) {
        // Optional approvals do not count here. With three required reviewers, one of whom
        // approved, the text is "1 of 3 required reviewers", however many others approved.
        const auto approved = std::count_if(reviewers.begin(), reviewers.end(),
                                            [](const PullRequestReviewer& r) { return r.IsRequired && Approves(r.Vote); });
        if (approved == required)
            return {QStringLiteral("Required reviewers approved"), InboxItemStatus::Ok};
        return {QString::number(approved) + QStringLiteral(" of ") + QString::number(required) + QStringLiteral(" required reviewers"),
                InboxItemStatus::Warning};
    }
    // Reached only when no reviewer is required, so each approval counts. An empty reviewer list
    // ends at "No votes yet".
    const auto approving = std::count_if(reviewers.begin(), reviewers.end(), [](const PullRequestReviewer& r) { return Approves(r.Vote); });
    if (approving > 0)
        return {QStringLiteral("Approved by ") + QString::number(approving), InboxItemStatus::Ok};
    return {QStringLiteral("No votes yet"), InboxItemStatus::Idle};
}

} // namespace

QString InboxItemViewModel::Badge(const QString& providerId)
{
    // InboxItemViewModel::IsAzure compares the badge with this exact text, so the two have to
    // change together.
    if (providerId == QLatin1String("azure-devops"))
        return QStringLiteral("AZ");
    if (providerId == QLatin1String("github"))
        return QStringLiteral("GH");
    return providerId.left(2).toUpper();
}

QString InboxItemViewModel::NumberText(const QString& providerId, int number)
{
    return (providerId == QLatin1String("azure-devops") ? QStringLiteral("!") : QStringLiteral("#")) + QString::number(number);
}

InboxItemViewModel InboxItemViewModel::From(const PullRequestSummary& summary, const TimePoint& now)
{
    const PullRequest& pullRequest = summary.PullRequest;
    const RepositoryRef& repository = pullRequest.Ref.Repository;
    InboxItemViewModel row;
    row.ProviderBadge = Badge(repository.ProviderId);
    row.Title = pullRequest.Title;
    // The project is shown only when it adds something to the repository name. Project "Shop" with
    // repository "web" gives "Shop / web"; a missing project, or one also named "web", gives the
    // organization instead, as in "acme/web".
    const QString place = repository.Project && *repository.Project != repository.Name
        ? *repository.Project + QStringLiteral(" / ") + repository.Name
        : repository.Organization + QLatin1Char('/') + repository.Name;
    row.Repository = place + QLatin1Char(' ') + NumberText(repository.ProviderId, pullRequest.Ref.Number);
    row.Branch = pullRequest.SourceBranch;
    row.Author = pullRequest.Author.DisplayName;
    std::tie(row.Status, row.StatusKind) = StatusOf(summary);
    row.Time = pullRequest.CreatedAt;
    row.Age = RelativeTime::Format(row.Time, now);
    if (summary.IsWaitingOnAuthor())
        row.Chip = QStringLiteral("You asked for changes");
    // Only an absolute address is kept. Without one WebUrl stays empty, and InboxViewModel::Open
    // ignores the row.
    if (pullRequest.WebUrl.isValid() && !pullRequest.WebUrl.isRelative())
        row.WebUrl = pullRequest.WebUrl;
    row.RepositoryUrl = repository.WebUrl.toString(QUrl::FullyEncoded);
    return row;
}

InboxItemViewModel InboxItemViewModel::From(const ReviewState& state, const TimePoint& now)
{
    InboxItemViewModel row;
    row.ProviderBadge = Badge(state.ProviderId.value_or(QString()));
    row.Title = state.Title.value_or(QStringLiteral("Pull request"));
    // Falls back from the name to the address, and to an empty text when neither was stored.
    row.Repository = state.RepositoryName.value_or(state.RepositoryUrl.value_or(QString()));
    // StatusKind keeps its default, Idle, because a stored state goes through no vote rules.
    row.Status = QStringLiteral("Opened here");
    // A state without an opening time counts as opened now, so it sorts among the newest rows and
    // lands under "Today".
    row.Time = state.LastOpened.value_or(now);
    row.Age = RelativeTime::Format(row.Time, now);
    if (state.WebUrl) {
        // Strict parsing makes a malformed address invalid instead of repairing it, so the check
        // below can drop it.
        const QUrl url(*state.WebUrl, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            row.WebUrl = url;
    }
    row.RepositoryUrl = state.RepositoryUrl.value_or(QString());
    return row;
}

} // namespace velmor
