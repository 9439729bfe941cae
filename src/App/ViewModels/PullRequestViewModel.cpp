/*
 * Derives what the pull-request panel shows from the session and a few fields, mostly computing
 * texts and lists afresh on each read. Setters pass SetField the names of the dependent
 * properties, so a new derived property must be added to those lists. Changes to the compared
 * iterations also raise ComparisonChanged through one gate, which ShowComparison closes while it
 * changes both ends. The service calls are coroutines that copy what they need before waiting and
 * check a lifetime token before touching members again. Casting a vote and turning on
 * auto-complete need the signed-in identity, which LoadReviewInfoAsync fetches.
 */
#include "App/ViewModels/PullRequestViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Foundation/Detach.h"
#include "Review/PullRequestProviderException.h"

#include <QMetaEnum>
#include <QPointer>

#include <algorithm>

namespace velmor {

namespace {

// An empty optional becomes an invalid QVariant, which a binding can tell apart from a present
// value such as 0 or an empty string.
template <typename T>
QVariant OptionalVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A ReviewVote, or its name; none for anything else.
std::optional<ReviewVote> VoteOf(const QVariant& parameter)
{
    // The types must match exactly, with no conversion, so a plain integer parameter is not taken
    // for a vote.
    if (parameter.metaType() == QMetaType::fromType<ReviewVote>())
        return parameter.value<ReviewVote>();
    if (parameter.metaType() == QMetaType::fromType<QString>()) {
        bool ok = false;
        // The ok flag decides, not the number: keyToValue returns -1 for an unknown name, which
        // alone could not be told from an enumerator of that value. Names are case-sensitive.
        const int value = QMetaEnum::fromType<ReviewVote>().keyToValue(parameter.toString().toLatin1().constData(), &ok);
        if (ok)
            return static_cast<ReviewVote>(value);
    }
    return std::nullopt;
}

} // namespace

// The session must not be null. The capabilities are read through m_session because the parameter
// has already been moved from; this relies on m_session being declared before m_capabilities in
// the class.
PullRequestViewModel::PullRequestViewModel(std::shared_ptr<const PullRequestSession> session, std::optional<int> reviewedIteration,
                                           QObject* parent)
    : ObservableObject(parent)
    , m_session(std::move(session))
    , m_capabilities(m_session->Located().Provider->Capabilities())
{
    const std::vector<ReviewIteration>& iterations = m_session->Iterations();
    const int latest = m_session->LatestIteration();
    // The session's list runs from oldest to newest, so walking it backwards puts the newest
    // first: 1, 2, 3 becomes 3, 2, 1.
    for (auto it = iterations.rbegin(); it != iterations.rend(); ++it)
        m_iterations.append({IterationLabel(it->Number, latest, reviewedIteration), it->Number});
    m_reviewedIteration = reviewedIteration;
    m_selectedBase = IterationOption::MergeBase();
    // The front entry is the newest after the reversed walk. The session must hold at least one
    // iteration, since front() has no meaning on an empty list.
    m_selectedIteration = m_iterations.front();
}

PullRequestViewModel::~PullRequestViewModel() = default;

// --- Compared iterations ---

void PullRequestViewModel::SetSelectedIteration(const IterationOption& option)
{
    // The names in braces are the properties computed from the selection; one left out would keep
    // its old value in bindings. The follow-up runs when SetField reports a change.
    if (SetField(m_selectedIteration, option, "SelectedIteration",
                 {"BaseOptions", "Comparison", "IncludesTargetChanges", "RebaseNotice", "SourceLabel", "Pips"}))
        OnSelectedIterationChanged();
}

void PullRequestViewModel::OnSelectedIterationChanged()
{
    // A base must be older than the iteration it is compared with.
    if (m_selectedBase.Number && m_selectedIteration.Number && *m_selectedBase.Number >= *m_selectedIteration.Number) {
        // With base 4 shown, choosing iteration 3 lands here because 4 >= 3. The base had a
        // number, so this is a real change and SetSelectedBase raises ComparisonChanged itself;
        // returning avoids a second signal.
        SetSelectedBase(IterationOption::MergeBase());
        return;
    }
    RaiseComparisonChanged();
}

void PullRequestViewModel::SetSelectedBase(const IterationOption& option)
{
    // No order check is made here. BaseOptions lists just the older iterations, ShowComparison
    // refuses a base that is not older, and OnSelectedIterationChanged resets one that no longer
    // fits.
    if (SetField(m_selectedBase, option, "SelectedBase", {"Comparison", "IncludesTargetChanges", "RebaseNotice", "SourceLabel", "Pips"}))
        RaiseComparisonChanged();
}

void PullRequestViewModel::SetShowTargetChanges(bool show)
{
    // Comparison() does not depend on this flag, so RebaseNotice is the one derived property to
    // refresh. ComparisonChanged is still raised, because listeners choose the files to show by
    // it.
    if (SetField(m_showTargetChanges, show, "ShowTargetChanges", {"RebaseNotice"}))
        RaiseComparisonChanged();
}

void PullRequestViewModel::RaiseComparisonChanged()
{
    // The flag holds back this signal alone; property notifications from the setters still go out
    // while it is set.
    if (!m_suppressComparisonChanged)
        emit ComparisonChanged();
}

QList<IterationOption> PullRequestViewModel::BaseOptions() const
{
    // With iteration 3 of 5 selected the result is the merge base, 2, 1, keeping the newest-first
    // order of m_iterations.
    QList<IterationOption> options{IterationOption::MergeBase()};
    const int selected = m_selectedIteration.Number.value_or(0);
    for (const IterationOption& option : m_iterations) {
        if (option.Number && *option.Number < selected)
            options.append(option);
    }
    return options;
}

IterationComparison PullRequestViewModel::Comparison() const
{
    // A selection without a number falls back to the latest iteration. An empty base number is
    // passed on as it is and stands for the merge base.
    return m_session->Compare(m_selectedIteration.Number.value_or(m_session->LatestIteration()), m_selectedBase.Number);
}

std::optional<QString> PullRequestViewModel::RebaseNotice() const
{
    if (!IncludesTargetChanges())
        return std::nullopt;
    // The branch name is filled in last, so a percent sign followed by a digit inside it is not
    // mistaken for a placeholder.
    return QStringLiteral("Iteration %1 was rebased onto a newer %2. ").arg(m_selectedIteration.Number.value_or(0)).arg(PullRequest().TargetBranch)
        + (m_showTargetChanges ? QStringLiteral("Showing every file that differs, including target branch changes.")
                               : QStringLiteral("Showing only the pull request's own files."));
}

QString PullRequestViewModel::SourceLabel() const
{
    const QString prefix = QStringLiteral("PR #%1").arg(PullRequest().Ref.Number);
    const int iteration = m_selectedIteration.Number.value_or(0);
    // For pull request 42 at iteration 5, base 2 gives "PR #42 · iterations 2 → 5", while the
    // merge base gives "PR #42 · iteration 5".
    if (m_selectedBase.Number)
        return prefix + QStringLiteral(" \u00B7 iterations %1 \u2192 %2").arg(*m_selectedBase.Number).arg(iteration);
    return prefix + QStringLiteral(" \u00B7 iteration %1").arg(iteration);
}

QList<IterationPip> PullRequestViewModel::Pips() const
{
    const IterationComparison comparison = Comparison();
    const std::vector<ReviewIteration>& iterations = m_session->Iterations();
    // The base itself is outside the range, because its changes are already part of the old side.
    // Comparing 5 with base 2 marks 3, 4 and 5; against the merge base the range starts at the
    // oldest iteration.
    const int first = comparison.BaseIteration ? *comparison.BaseIteration + 1 : iterations.front().Number;
    QList<IterationPip> pips;
    for (const ReviewIteration& iteration : iterations) {
        // An empty m_reviewedIteration equals no number, so without a vote no pip is marked as
        // reviewed.
        pips.append({iteration.Number, iteration.Number >= first && iteration.Number <= comparison.Iteration,
                     m_reviewedIteration == iteration.Number});
    }
    return pips;
}

bool PullRequestViewModel::ShowComparison(int iteration, std::optional<int> baseIteration)
{
    // Finds the list entry for a number, so that the selection receives the option with its
    // current label.
    const auto withNumber = [this](int number) {
        return std::find_if(m_iterations.begin(), m_iterations.end(), [number](const IterationOption& o) { return o.Number == number; });
    };
    const auto found = withNumber(iteration);
    if (found == m_iterations.end())
        return false;
    IterationOption base = IterationOption::MergeBase();
    if (baseIteration) {
        const auto foundBase = withNumber(*baseIteration);
        // A base equal to or newer than the iteration is refused as well as an unknown one. All
        // checks come before the first change, so returning false leaves the selection untouched.
        if (foundBase == m_iterations.end() || *baseIteration >= iteration)
            return false;
        base = *foundBase;
    }
    if (*found == m_selectedIteration && base == m_selectedBase)
        return false;
    // Each setter may raise ComparisonChanged, and between the two calls the pair can be one that
    // nobody asked for. Holding the signal back keeps listeners from loading that passing state.
    m_suppressComparisonChanged = true;
    try {
        // Going from 5 against 4 to 3 against 1, this call first drops base 4 to the merge base,
        // and the next one sets 1.
        SetSelectedIteration(*found);
        SetSelectedBase(base);
    } catch (...) {
        // Left set after an exception, the flag would silence later changes of the comparison too.
        m_suppressComparisonChanged = false;
        throw;
    }
    m_suppressComparisonChanged = false;
    emit ComparisonChanged();
    return true;
}

// --- Review progress ---

void PullRequestViewModel::SetReviewedIteration(std::optional<int> iteration)
{
    if (iteration == m_reviewedIteration)
        return;
    // The labels name the reviewed iteration; what is compared stays as it is.
    const int latest = m_session->LatestIteration();
    // The merge base has no number and keeps its label.
    const auto relabel = [&](IterationOption& option) {
        if (option.Number)
            option.Label = IterationLabel(*option.Number, latest, iteration);
    };
    for (IterationOption& option : m_iterations)
        relabel(option);
    // The two selected options are copies of list entries, so relabelling the list does not reach
    // them.
    relabel(m_selectedIteration);
    relabel(m_selectedBase);
    // The labels were edited in place without notice, so this call announces them along with the
    // number. It has to come last, because bindings read the new labels as soon as they are told.
    SetField(m_reviewedIteration, iteration, "ReviewedIteration",
             {"Iterations", "SelectedIteration", "BaseOptions", "SelectedBase", "UpdatesSinceReviewCount", "UpdatesSinceReview",
              "HasUpdatesSinceReview", "Pips"});
}

int PullRequestViewModel::UpdatesSinceReviewCount() const
{
    // Without a recorded vote there is nothing to count from, so the result is 0 and no update
    // text appears. With iterations 1 to 5 and a vote at 3, the count is 2.
    if (!m_reviewedIteration)
        return 0;
    const std::vector<ReviewIteration>& iterations = m_session->Iterations();
    return static_cast<int>(std::count_if(iterations.begin(), iterations.end(),
                                          [this](const ReviewIteration& iteration) { return iteration.Number > *m_reviewedIteration; }));
}

QString PullRequestViewModel::UpdatesSinceReview() const
{
    const int count = UpdatesSinceReviewCount();
    if (count == 0)
        return QString();
    return count == 1 ? QStringLiteral("1 update since your vote") : QStringLiteral("%1 updates since your vote").arg(count);
}

QString PullRequestViewModel::DiscussionSummary() const
{
    if (m_discussionCount == 0)
        return QString();
    return m_discussionCount == 1 ? QStringLiteral("1 comment on the pull request")
                                  : QStringLiteral("%1 comments on the pull request").arg(m_discussionCount);
}

// --- Votes and texts ---

ReviewVote PullRequestViewModel::MyVote() const
{
    // The vote is looked up by identity id in the reviewer list, so it stays None until both the
    // identity and the list are there. This is why SetMe and RefreshReviewersAsync each announce
    // MyVote.
    if (!m_me)
        return ReviewVote::None;
    for (const ReviewerViewModel& reviewer : m_reviewers) {
        if (reviewer.Reviewer.Identity.Id == m_me->Id)
            return reviewer.Reviewer.Vote;
    }
    return ReviewVote::None;
}

bool PullRequestViewModel::IsGitHub() const
{
    return PullRequest().Ref.Repository.ProviderId == QLatin1String("github");
}

bool PullRequestViewModel::IsAzure() const
{
    return PullRequest().Ref.Repository.ProviderId == QLatin1String("azure-devops");
}

QString PullRequestViewModel::StatusText() const
{
    switch (PullRequest().Status) {
    case PullRequestStatus::Completed:
        return QStringLiteral("Completed");
    case PullRequestStatus::Abandoned:
        return QStringLiteral("Abandoned");
    default:
        // The draft mark counts just for a pull request that is neither completed nor abandoned;
        // an abandoned draft reads "Abandoned".
        return PullRequest().IsDraft ? QStringLiteral("Draft") : QStringLiteral("Active");
    }
}

QString PullRequestViewModel::RepositoryText() const
{
    return RepositoryTextOf(PullRequest().Ref.Repository);
}

QString PullRequestViewModel::RepositoryTextOf(const RepositoryRef& repository)
{
    if (repository.Project && *repository.Project != repository.Name)
        return *repository.Project + QStringLiteral(" / ") + repository.Name;
    return repository.Organization + QLatin1Char('/') + repository.Name;
}

QString PullRequestViewModel::PrimaryVoteText() const
{
    switch (MyVote()) {
    case ReviewVote::Approved:
        return QStringLiteral("Approved");
    case ReviewVote::ApprovedWithSuggestions:
        return QStringLiteral("Approved with suggestions");
    case ReviewVote::WaitingForAuthor:
        return IsGitHub() ? QStringLiteral("Changes requested") : QStringLiteral("Waiting for author");
    case ReviewVote::Rejected:
        return QStringLiteral("Rejected");
    case ReviewVote::None:
        // With no vote cast, the text after the switch offers the action "Approve", where the
        // cases above name the vote already given.
        break;
    }
    return QStringLiteral("Approve");
}

QString PullRequestViewModel::WaitForAuthorText() const
{
    return IsGitHub() ? QStringLiteral("Request changes") : QStringLiteral("Wait for author");
}

bool PullRequestViewModel::Offers(ReviewVote vote) const
{
    const std::vector<ReviewVote>& choices = m_capabilities.VoteChoices;
    // Both conditions must hold: a listed choice does not count when the service takes no votes at
    // all. m_capabilities is not reassigned after construction, which lets the Can properties be
    // CONSTANT.
    return m_capabilities.Votes && std::find(choices.begin(), choices.end(), vote) != choices.end();
}

QString PullRequestViewModel::AutoCompleteText() const
{
    return m_isAutoCompleteSet ? QStringLiteral("Cancel auto-complete") : QStringLiteral("Set auto-complete");
}

int PullRequestViewModel::PoliciesNeedingAttention() const
{
    return static_cast<int>(std::count_if(m_policies.begin(), m_policies.end(), [](const PolicyEvaluation& p) { return p.NeedsAttention(); }));
}

QString PullRequestViewModel::PolicyTitle() const
{
    const int count = PoliciesNeedingAttention();
    // An empty list also counts 0, so this text alone does not tell whether policies were loaded;
    // ShowPolicies does.
    if (count == 0)
        return QStringLiteral("All required policies pass");
    return count == 1 ? QStringLiteral("1 policy needs attention") : QStringLiteral("%1 policies need attention").arg(count);
}

QString PullRequestViewModel::PolicyDetails() const
{
    QStringList parts;
    for (const PolicyEvaluation& policy : m_policies) {
        // Policies that do not apply are dropped, and the rest are joined as in "Build: passed ·
        // Tests: not met".
        if (policy.Status != PolicyStatus::NotApplicable)
            parts.append(policy.Name + QStringLiteral(": ") + PolicyStatusText(policy.Status));
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

// --- Service calls ---

QCoro::Task<> PullRequestViewModel::LoadReviewInfoAsync(std::stop_token token)
{
    // The view model may be destroyed while a call is pending. The token, kept in the coroutine,
    // tells whether members may still be touched, and the copied pointer keeps the session alive
    // until the call is done.
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<const PullRequestSession> session = m_session;
    // The identity is fetched for comments as well as votes; the reviewers are fetched for votes
    // alone.
    if (m_capabilities.Votes || m_capabilities.Comments) {
        try {
            QCoro::Task<ReviewIdentity> asking = session->GetCurrentIdentityAsync({}, token);
            ReviewIdentity me = co_await std::move(asking);
            if (!alive)
                co_return;
            // Setting the identity before the reviewers arrive lets MyVote find its match as soon
            // as the list is filled. If the reviewer call then fails, the identity stays set.
            SetMe(std::move(me));
            if (m_capabilities.Votes) {
                QCoro::Task<> reviewers = RefreshReviewersAsync(token);
                co_await std::move(reviewers);
                if (!alive)
                    co_return;
            }
        } catch (const PullRequestProviderException&) {
            // The panel keeps what it showed.
        }
    }
    // A separate try block lets the policies load even when the identity or reviewer call failed.
    // Just provider failures are caught in either block, so a cancellation thrown as another type
    // leaves the coroutine.
    if (m_capabilities.Policies) {
        try {
            QCoro::Task<std::vector<PolicyEvaluation>> asking = session->GetPolicyEvaluationsAsync({}, token);
            std::vector<PolicyEvaluation> policies = co_await std::move(asking);
            if (!alive)
                co_return;
            m_policies = QList<PolicyEvaluation>(policies.begin(), policies.end());
            NotifyPolicies();
        } catch (const PullRequestProviderException&) {
        }
    }
}

void PullRequestViewModel::NotifyPolicies()
{
    // m_policies is assigned directly rather than through SetField, so each property that depends
    // on it has to be named here.
    for (const char* name : {"Policies", "PoliciesNeedingAttention", "AllPoliciesPass", "ShowPolicies", "PolicyTitle", "PolicyDetails"})
        RaisePropertyChanged(name);
}

QCoro::Task<> PullRequestViewModel::RefreshReviewersAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<const PullRequestSession> session = m_session;
    QCoro::Task<std::vector<PullRequestReviewer>> asking = session->GetReviewersAsync({}, std::move(token));
    // A failure throws here, before the list is cleared, so the old reviewers stay in place.
    std::vector<PullRequestReviewer> reviewers = co_await std::move(asking);
    if (!alive)
        co_return;
    m_reviewers.clear();
    for (PullRequestReviewer& reviewer : reviewers)
        m_reviewers.append(ReviewerViewModel{std::move(reviewer)});
    // Raised after the list is complete, because handlers may read it at once.
    for (const char* name : {"Reviewers", "MyVote", "PrimaryVoteText"})
        RaisePropertyChanged(name);
}

QCoro::Task<> PullRequestViewModel::VoteAsync(ReviewVote vote)
{
    // Checked before pending drafts are looked at, so without an identity neither drafts nor a
    // vote are sent.
    if (!m_me) {
        SetActionError(QStringLiteral("Could not tell who is signed in, so the vote was not cast."));
        co_return;
    }
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<const PullRequestSession> session = m_session;
    // Copied because m_me may change, or vanish with the view model, while the call is waiting.
    const ReviewIdentity me = *m_me;
    try {
        // Pending drafts go out with the vote as one review; a failed submission shows its
        // own sentence and casts nothing.
        if (const QPointer<ReviewCommentsViewModel> comments = m_comments; vote != ReviewVote::None && comments && comments->HasPending()) {
            // Taken for a vote other than None with drafts waiting. Resetting a vote goes the
            // other way and leaves the drafts pending.
            QCoro::Task<bool> submitting = comments->SubmitReviewAsync(vote);
            const bool submitted = co_await std::move(submitting);
            if (!alive || !submitted)
                co_return;
        } else {
            QCoro::Task<> voting = session->VoteAsync(me, vote, {}, {});
            co_await std::move(voting);
            if (!alive)
                co_return;
        }
        // The old error is cleared before the reviewers are refreshed, so that a message from a
        // failed refresh is not wiped out.
        SetActionError(std::nullopt);
        QCoro::Task<> reviewers = RefreshReviewersAsync();
        co_await std::move(reviewers);
        if (!alive)
            co_return;
        // Emitted after the refresh, so a listener that reads MyVote finds the new reviewer list.
        if (vote != ReviewVote::None)
            emit Voted();
    } catch (const PullRequestProviderException& failure) {
        if (alive)
            SetActionError(failure.Message());
    }
}

QCoro::Task<> PullRequestViewModel::ToggleAutoCompleteAsync()
{
    // Fixed before the wait, so the state stored afterwards is the one that was requested.
    const bool turnOn = !m_isAutoCompleteSet;
    // Without an identity the service would read the call as turning auto-complete off.
    if (turnOn && !m_me) {
        SetActionError(QStringLiteral("Could not tell who is signed in, so auto-complete was not set."));
        co_return;
    }
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<const PullRequestSession> session = m_session;
    // An empty identity is how the session is told to turn auto-complete off.
    const std::optional<ReviewIdentity> setBy = turnOn ? m_me : std::nullopt;
    try {
        QCoro::Task<> setting = session->SetAutoCompleteAsync(setBy, {}, {});
        co_await std::move(setting);
        if (!alive)
            co_return;
        // The flag follows the service: it changes after the call has succeeded, and a failure
        // leaves the button text as it was.
        SetField(m_isAutoCompleteSet, turnOn, "IsAutoCompleteSet", {"AutoCompleteText"});
        SetActionError(std::nullopt);
    } catch (const PullRequestProviderException& failure) {
        if (alive)
            SetActionError(failure.Message());
    }
}

Command* PullRequestViewModel::VoteCommand()
{
    return CommandOnce(m_voteCommand, [this] {
        // The command's stop token is not passed on, so VoteAsync makes its calls with an empty
        // one.
        return new AsyncRelayCommand([this](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            if (const std::optional<ReviewVote> vote = VoteOf(parameter))
                return VoteAsync(*vote);
            // A parameter that names no vote yields a task that simply finishes. The inner lambda
            // captures nothing, so its coroutine does not depend on the closure, which is gone
            // once this statement ends.
            return []() -> QCoro::Task<> { co_return; }();
        });
    });
}

Command* PullRequestViewModel::ToggleAutoCompleteCommand()
{
    return CommandOnce(m_toggleAutoCompleteCommand,
                       [this] { return new AsyncRelayCommand([this](QVariant, std::stop_token) { return ToggleAutoCompleteAsync(); }); });
}

// --- Texts shared with other screens ---

QString PullRequestViewModel::FormatNumber(const PullRequestRef& pullRequest)
{
    const QChar mark = pullRequest.Repository.ProviderId == QLatin1String("azure-devops") ? QLatin1Char('!') : QLatin1Char('#');
    return mark + QString::number(pullRequest.Number);
}

QString PullRequestViewModel::IterationLabel(int number, int latest, std::optional<int> reviewedIteration)
{
    const QString label = QStringLiteral("Iteration %1").arg(number);
    const bool isLatest = number == latest;
    // An empty reviewedIteration equals no number. With latest 5 and a vote at 3, iteration 5 gets
    // "latest", 3 gets "your vote" and 4 stays plain.
    const bool isReviewed = reviewedIteration == number;
    if (isLatest && isReviewed)
        return label + QStringLiteral(" \u00B7 latest, your vote");
    if (isLatest)
        return label + QStringLiteral(" \u00B7 latest");
    if (isReviewed)
        return label + QStringLiteral(" \u00B7 your vote");
    return label;
}

QString PullRequestViewModel::PolicyStatusText(PolicyStatus status)
{
    switch (status) {
    case PolicyStatus::Approved:
        return QStringLiteral("passed");
    case PolicyStatus::Rejected:
        return QStringLiteral("not met");
    case PolicyStatus::Running:
        return QStringLiteral("running");
    case PolicyStatus::Queued:
        return QStringLiteral("queued");
    case PolicyStatus::Broken:
        return QStringLiteral("could not run");
    // PolicyDetails skips this status before asking for its text, so the wording below serves
    // other callers.
    case PolicyStatus::NotApplicable:
        break;
    }
    return QStringLiteral("not applicable");
}

// --- Bound values of optional members ---

QVariant PullRequestViewModel::RebaseNoticeValue() const { return OptionalVariant(RebaseNotice()); }
// The bound properties are declared as QVariant, so these getters serve the bindings while C++
// callers use the typed optional ones.
QVariant PullRequestViewModel::ReviewedIterationValue() const { return OptionalVariant(m_reviewedIteration); }
QVariant PullRequestViewModel::MeValue() const { return OptionalVariant(m_me); }
QVariant PullRequestViewModel::ActionErrorValue() const { return OptionalVariant(m_actionError); }

} // namespace velmor
