#pragma once

#include "App/PullRequests/PullRequestSession.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/IterationOption.h"
// Complete, so that the Comments member is known as a QObject to bindings that pass it.
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "App/ViewModels/ReviewerViewModel.h"
#include "Review/PolicyEvaluation.h"
#include "Review/ProviderCapabilities.h"

#include <QCoroTask>
#include <QList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class AsyncRelayCommand;
class Command;

// The panel of an open pull request: its number, status and repository, the reviewers and
// the user's vote, the votes the service offers, policies, auto-complete, the discussion
// count, the compared iterations and their markers, and the updates since the user's last
// vote. Every service call goes through the session. UI thread only.
class PullRequestViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(velmor::PullRequest PullRequest READ PullRequest CONSTANT)
    Q_PROPERTY(velmor::ProviderCapabilities Capabilities READ Capabilities CONSTANT)
    Q_PROPERTY(velmor::ReviewCommentsViewModel* Comments READ Comments NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ReviewSuggestionsViewModel* Suggestions READ Suggestions NOTIFY PropertyChanged)
    Q_PROPERTY(QList<velmor::ReviewerViewModel> Reviewers READ Reviewers NOTIFY PropertyChanged)
    Q_PROPERTY(QList<velmor::PolicyEvaluation> Policies READ Policies NOTIFY PropertyChanged)
    Q_PROPERTY(QList<velmor::IterationOption> Iterations READ Iterations NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::IterationOption SelectedIteration READ SelectedIteration WRITE SetSelectedIteration NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::IterationOption SelectedBase READ SelectedBase WRITE SetSelectedBase NOTIFY PropertyChanged)
    Q_PROPERTY(QList<velmor::IterationOption> BaseOptions READ BaseOptions NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowTargetChanges READ ShowTargetChanges WRITE SetShowTargetChanges NOTIFY PropertyChanged)
    Q_PROPERTY(bool IncludesTargetChanges READ IncludesTargetChanges NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant RebaseNotice READ RebaseNoticeValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString SourceLabel READ SourceLabel NOTIFY PropertyChanged)
    Q_PROPERTY(QList<velmor::IterationPip> Pips READ Pips NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ReviewedIteration READ ReviewedIterationValue NOTIFY PropertyChanged)
    Q_PROPERTY(int UpdatesSinceReviewCount READ UpdatesSinceReviewCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasUpdatesSinceReview READ HasUpdatesSinceReview NOTIFY PropertyChanged)
    Q_PROPERTY(QString UpdatesSinceReview READ UpdatesSinceReview NOTIFY PropertyChanged)
    Q_PROPERTY(int DiscussionCount READ DiscussionCount WRITE SetDiscussionCount NOTIFY PropertyChanged)
    Q_PROPERTY(QString DiscussionSummary READ DiscussionSummary NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Me READ MeValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ReviewVote MyVote READ MyVote NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsGitHub READ IsGitHub CONSTANT)
    Q_PROPERTY(bool IsAzure READ IsAzure CONSTANT)
    Q_PROPERTY(QString ProviderBadge READ ProviderBadge CONSTANT)
    Q_PROPERTY(QString NumberText READ NumberText CONSTANT)
    Q_PROPERTY(QString StatusText READ StatusText CONSTANT)
    Q_PROPERTY(QString RepositoryText READ RepositoryText CONSTANT)
    Q_PROPERTY(QString PrimaryVoteText READ PrimaryVoteText NOTIFY PropertyChanged)
    Q_PROPERTY(QString WaitForAuthorText READ WaitForAuthorText CONSTANT)
    Q_PROPERTY(bool CanApproveWithSuggestions READ CanApproveWithSuggestions CONSTANT)
    Q_PROPERTY(bool CanWaitForAuthor READ CanWaitForAuthor CONSTANT)
    Q_PROPERTY(bool CanReject READ CanReject CONSTANT)
    Q_PROPERTY(bool CanResetVote READ CanResetVote CONSTANT)
    Q_PROPERTY(bool IsAutoCompleteSet READ IsAutoCompleteSet NOTIFY PropertyChanged)
    Q_PROPERTY(QString AutoCompleteText READ AutoCompleteText NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ActionError READ ActionErrorValue NOTIFY PropertyChanged)
    Q_PROPERTY(int PoliciesNeedingAttention READ PoliciesNeedingAttention NOTIFY PropertyChanged)
    Q_PROPERTY(bool AllPoliciesPass READ AllPoliciesPass NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowPolicies READ ShowPolicies NOTIFY PropertyChanged)
    Q_PROPERTY(QString PolicyTitle READ PolicyTitle NOTIFY PropertyChanged)
    Q_PROPERTY(QString PolicyDetails READ PolicyDetails NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* VoteCommand READ VoteCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ToggleAutoCompleteCommand READ ToggleAutoCompleteCommand CONSTANT)

public:
    // Shows the newest iteration against the merge base. `reviewedIteration` is the
    // iteration of the user's last vote, from the review state.
    PullRequestViewModel(std::shared_ptr<const PullRequestSession> session, std::optional<int> reviewedIteration,
                         QObject* parent = nullptr);
    ~PullRequestViewModel() override;

    const PullRequestSession& Session() const { return *m_session; }
    const std::shared_ptr<const PullRequestSession>& SharedSession() const { return m_session; }
    const velmor::PullRequest& PullRequest() const { return m_session->PullRequest(); }
    const ProviderCapabilities& Capabilities() const { return m_capabilities; }

    ReviewCommentsViewModel* Comments() const { return m_comments; }
    void SetComments(ReviewCommentsViewModel* comments) { SetField(m_comments, comments, "Comments"); }
    ReviewSuggestionsViewModel* Suggestions() const { return m_suggestions; }
    void SetSuggestions(ReviewSuggestionsViewModel* suggestions) { SetField(m_suggestions, suggestions, "Suggestions"); }

    const QList<ReviewerViewModel>& Reviewers() const { return m_reviewers; }
    const QList<PolicyEvaluation>& Policies() const { return m_policies; }

    // --- Compared iterations ---

    // Newest first.
    const QList<IterationOption>& Iterations() const { return m_iterations; }
    const IterationOption& SelectedIteration() const { return m_selectedIteration; }
    // A base not older than the new iteration goes back to the merge base.
    void SetSelectedIteration(const IterationOption& option);
    const IterationOption& SelectedBase() const { return m_selectedBase; }
    void SetSelectedBase(const IterationOption& option);
    // The merge base, then every iteration older than the selected one.
    QList<IterationOption> BaseOptions() const;
    bool ShowTargetChanges() const { return m_showTargetChanges; }
    void SetShowTargetChanges(bool show);
    IterationComparison Comparison() const;
    bool IncludesTargetChanges() const { return Comparison().IncludesTargetChanges; }
    std::optional<QString> RebaseNotice() const;
    QString SourceLabel() const;
    QList<IterationPip> Pips() const;
    // Selects the iterations a draft or suggestion was made in; false when they are
    // unknown or already shown. ComparisonChanged is raised once.
    bool ShowComparison(int iteration, std::optional<int> baseIteration);

    // --- Review progress ---

    const std::optional<int>& ReviewedIteration() const { return m_reviewedIteration; }
    void SetReviewedIteration(std::optional<int> iteration);
    int UpdatesSinceReviewCount() const;
    bool HasUpdatesSinceReview() const { return UpdatesSinceReviewCount() > 0; }
    QString UpdatesSinceReview() const;
    int DiscussionCount() const { return m_discussionCount; }
    void SetDiscussionCount(int count) { SetField(m_discussionCount, count, "DiscussionCount", {"DiscussionSummary"}); }
    QString DiscussionSummary() const;

    // --- Votes, texts and auto-complete ---

    const std::optional<ReviewIdentity>& Me() const { return m_me; }
    void SetMe(std::optional<ReviewIdentity> me) { SetField(m_me, std::move(me), "Me", {"MyVote", "PrimaryVoteText"}); }
    ReviewVote MyVote() const;
    bool IsGitHub() const;
    bool IsAzure() const;
    QString ProviderBadge() const { return IsAzure() ? QStringLiteral("AZ") : QStringLiteral("GH"); }
    QString NumberText() const { return FormatNumber(PullRequest().Ref); }
    QString StatusText() const;
    QString RepositoryText() const;
    QString PrimaryVoteText() const;
    QString WaitForAuthorText() const;
    // Whether the service takes this vote.
    bool Offers(ReviewVote vote) const;
    bool CanApproveWithSuggestions() const { return Offers(ReviewVote::ApprovedWithSuggestions); }
    bool CanWaitForAuthor() const { return Offers(ReviewVote::WaitingForAuthor); }
    bool CanReject() const { return Offers(ReviewVote::Rejected); }
    bool CanResetVote() const { return Offers(ReviewVote::None); }
    bool IsAutoCompleteSet() const { return m_isAutoCompleteSet; }
    QString AutoCompleteText() const;
    const std::optional<QString>& ActionError() const { return m_actionError; }
    void SetActionError(std::optional<QString> error) { SetField(m_actionError, std::move(error), "ActionError"); }

    int PoliciesNeedingAttention() const;
    bool AllPoliciesPass() const { return PoliciesNeedingAttention() == 0; }
    bool ShowPolicies() const { return !m_policies.isEmpty(); }
    QString PolicyTitle() const;
    QString PolicyDetails() const;

    // Loads the signed-in identity, the reviewers and the policies; a service failure
    // keeps what the panel showed. Cancellation passes to the caller.
    QCoro::Task<> LoadReviewInfoAsync(std::stop_token token = {});
    // Asks for the reviewers again; failures pass to the caller.
    QCoro::Task<> RefreshReviewersAsync(std::stop_token token = {});
    // Casts the vote; a failure shows in ActionError. Voted follows any vote but None.
    QCoro::Task<> VoteAsync(ReviewVote vote);
    // Turns auto-complete on (as the signed-in user) or off.
    QCoro::Task<> ToggleAutoCompleteAsync();

    // Takes a ReviewVote or its name.
    Command* VoteCommand();
    Command* ToggleAutoCompleteCommand();

    // "!42" on Azure DevOps, "#42" elsewhere.
    static QString FormatNumber(const PullRequestRef& pullRequest);
    // "Iteration 5", with " · latest", " · your vote" or " · latest, your vote".
    static QString IterationLabel(int number, int latest, std::optional<int> reviewedIteration);
    static QString PolicyStatusText(PolicyStatus status);
    // "Project / Name" when the project differs from the name, else "Organization/Name".
    static QString RepositoryTextOf(const RepositoryRef& repository);

signals:
    // The compared iterations or the target-branch choice changed.
    void ComparisonChanged();
    // A vote other than None was cast.
    void Voted();

private:
    void OnSelectedIterationChanged();
    void RaiseComparisonChanged();
    void NotifyPolicies();

    QVariant RebaseNoticeValue() const;
    QVariant ReviewedIterationValue() const;
    QVariant MeValue() const;
    QVariant ActionErrorValue() const;

    std::shared_ptr<const PullRequestSession> m_session;
    ProviderCapabilities m_capabilities;
    ReviewCommentsViewModel* m_comments = nullptr;
    ReviewSuggestionsViewModel* m_suggestions = nullptr;
    QList<ReviewerViewModel> m_reviewers;
    QList<PolicyEvaluation> m_policies;
    QList<IterationOption> m_iterations;
    IterationOption m_selectedIteration;
    IterationOption m_selectedBase;
    bool m_showTargetChanges = false;
    bool m_suppressComparisonChanged = false;
    std::optional<int> m_reviewedIteration;
    int m_discussionCount = 0;
    std::optional<ReviewIdentity> m_me;
    bool m_isAutoCompleteSet = false;
    std::optional<QString> m_actionError;
    AsyncRelayCommand* m_voteCommand = nullptr;
    AsyncRelayCommand* m_toggleAutoCompleteCommand = nullptr;
};

} // namespace velmor
