// A document that shows a pull request of its clone: locating and opening it, the compared
// iterations, the updates and commits, what changed since the user's last vote, viewed
// marks, and leaving it.
#include "App/ViewModels/DocumentViewModel.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Services/System/RelativeTime.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Review/PullRequestProviderException.h"

#include <QPointer>

namespace velmor {

namespace {

// The members that depend on whether a pull request is open.
constexpr std::initializer_list<const char*> PullRequestDependants{
    "SourceLabel", "IsHistory", "DocumentTitle", "IsLocal", "StagingMode", "TabDetail", "TabBadge", "TabTip", "ReviewKey", "TabLabel",
    "IsPullRequest", "CanMarkViewed", "CanComment", "PullRequestKey", "IsFilesSection", "IsOverviewSection", "IsUpdatesSection",
    "IsCommitsSection", "IsThreadsSection", "IsRepositoryTab"};

// Builds the busy text from whatever names the pull request: "org/repo #12" becomes "Opening
// org/repo #12…".
QString OpeningText(const QString& what)
{
    return QStringLiteral("Opening ") + what + QStringLiteral("\u2026");
}

// "org/repo #12": the located pull request as the busy text names it.
QString LocatedText(const LocatedPullRequest& located)
{
    return PullRequestViewModel::RepositoryTextOf(located.Ref.Repository) + QLatin1Char(' ') + PullRequestViewModel::FormatNumber(located.Ref);
}

} // namespace

// --- Locating and opening ---

QCoro::Task<std::optional<LocatedPullRequest>> DocumentViewModel::LocateAsync(PullRequestTarget target, std::stop_token token)
{
    const std::shared_ptr<GitRepository> repository = std::dynamic_pointer_cast<GitRepository>(m_repository);
    if (!repository || m_disposed)
        co_return std::nullopt;
    // Taken before the first await. The document can be destroyed while the coroutine is
    // suspended, and afterwards this token is the only thing that may be asked before a member is
    // touched.
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<PullRequestLocator> locator = m_window->Locator();
    try {
        QCoro::Task<LocatedPullRequest> locating = locator->LocateAsync(repository, target, {}, std::move(token));
        LocatedPullRequest located = co_await std::move(locating);
        co_return alive ? std::optional<LocatedPullRequest>(std::move(located)) : std::nullopt;
    } catch (const PullRequestProviderException& failure) {
        // Failures of the service and of Git end as an error message and an empty result. A
        // cancellation is not caught here; it passes on to the caller, and OpenPullRequestAsync
        // handles it.
        if (alive)
            SetErrorMessage(failure.Message());
    } catch (const GitException& failure) {
        if (alive)
            SetErrorMessage(failure.Message());
    }
    co_return std::nullopt;
}

QCoro::Task<> DocumentViewModel::OpenPullRequestAsync(PullRequestTarget target, std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    // Starting a run makes an earlier locating outdated, which IsCurrent reveals after the await.
    // ExitPullRequest stops this slot for the same reason.
    const OperationRun run = m_pullRequestLocating.Start(token);
    // Serves as a mark of ownership: what counts is which pointer m_openingBusy holds, not the
    // value behind it. A newer opening puts its own pointer there, and this one then no longer
    // clears the busy text.
    const auto busy = std::make_shared<bool>(true);
    m_openingBusy = busy;
    SetBusyMessage(OpeningText(target.ToString()));
    std::optional<LocatedPullRequest> located;
    try {
        QCoro::Task<std::optional<LocatedPullRequest>> locating = LocateAsync(target, run.Token());
        // If this is cancelled, located stays empty and the code below treats it like a pull
        // request that was not found.
        located = co_await std::move(locating);
    } catch (const OperationCanceledException&) {
    }
    if (!alive)
        co_return;
    // Nothing found, or the user left meanwhile: the busy text goes unless a newer opening owns it.
    if (!located || !m_pullRequestLocating.IsCurrent(run)) {
        if (m_openingBusy == busy) {
            m_openingBusy.reset();
            SetBusyMessage(std::nullopt);
        }
        co_return;
    }
    // The busy text is left standing on purpose here: the second phase keeps an existing text and
    // takes over its ownership.
    QCoro::Task<> opening = OpenPullRequestAsync(std::move(*located), std::move(token));
    co_await std::move(opening);
}

QCoro::Task<> DocumentViewModel::OpenPullRequestAsync(LocatedPullRequest located, std::stop_token token)
{
    const std::shared_ptr<GitRepository> repository = std::dynamic_pointer_cast<GitRepository>(m_repository);
    if (!repository || m_disposed)
        co_return;
    const LifetimeToken alive = Lifetime();
    // A slot separate from the locating one, so the two phases can each be superseded or stopped
    // on their own.
    const OperationRun run = m_pullRequestOpening.Start(std::move(token));
    // After a locating phase the text is already set and stays. When this overload is called
    // directly it becomes, for example, "Opening org/repo #12…".
    if (!m_busyMessage)
        SetBusyMessage(OpeningText(LocatedText(located)));

    // Progress reports reach BusyMessage through the UI thread's queue, and only while this
    // opening is the current one and still busy.
    const auto busy = std::make_shared<bool>(true);
    // Replaces the mark of the locating phase, which makes this opening responsible for removing
    // the text.
    m_openingBusy = busy;
    const QPointer<DocumentViewModel> self(this);
    PullRequestSession::Progress progress = [self, busy, run](const QString& text) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, busy, run, text] {
                // A queued report can arrive after the opening has finished or a newer one has
                // begun. Without these tests it would bring back a busy text that nothing removes.
                if (self && *busy && self->m_pullRequestOpening.IsCurrent(run))
                    self->SetBusyMessage(text);
            },
            Qt::QueuedConnection);
    };
    // Silences late progress reports in any case, but removes the busy text only if no newer
    // opening has taken it over. The early returns below have to call it themselves, as they skip
    // the call at the end.
    const auto finish = [this, alive, busy] {
        *busy = false;
        if (alive && m_openingBusy == busy) {
            m_openingBusy.reset();
            SetBusyMessage(std::nullopt);
        }
    };
    // Asked after each await. The lifetime comes first because the slot is a member and must not
    // be read once the document is gone.
    const auto current = [this, alive, &run] { return alive && m_pullRequestOpening.IsCurrent(run); };

    try {
        // Opening the same pull request again keeps its unpublished comments, so the question
        // comes only when a different one replaces it.
        if (m_pullRequest && m_pullRequest->Session().Located().Ref != located.Ref) {
            QCoro::Task<bool> settling = SettleUnpublishedCommentsAsync();
            const bool settled = co_await std::move(settling);
            // If the user does not settle the comments, the pull request shown so far stays open.
            if (!current() || !settled) {
                finish();
                co_return;
            }
        }
        QCoro::Task<PullRequestSession> opening = PullRequestSession::OpenAsync(repository, located, progress, {}, run.Token());
        auto session = std::make_shared<const PullRequestSession>(co_await std::move(opening));
        // Up to here the document still shows its previous content, so an outdated opening can be
        // dropped without undoing anything.
        if (!current()) {
            finish();
            co_return;
        }

        const PullRequestRef& ref = session->Located().Ref;
        // The slot has to belong to the new pull request before the objects below are created: the
        // view model takes its reviewed iteration from it, and CreateComments passes it on.
        m_reviewState = ReviewStateSlot::ForPullRequest(m_window->ReviewStates(), ref);
        const TimePoint now = m_window->TimeProvider().GetUtcNow();
        // Saved in the background; the opening does not wait for the store.
        Detach(m_reviewState.Update([now](ReviewState state) {
            state.LastOpened = now;
            return state;
        }));
        auto* pullRequest = new PullRequestViewModel(session, m_reviewState.State().ReviewedIteration, this);
        // Comments and suggestions are attached before SetPullRequest announces the object, so
        // readers that react to the announcement find them in place.
        CreateComments(pullRequest);
        CreateSuggestions(pullRequest);
        RememberPullRequest(session->Located(), session->PullRequest(), m_repository);
        connect(pullRequest, &PullRequestViewModel::ComparisonChanged, this, [this, pullRequest] {
            // A replaced pull request can still emit until it is deleted, and must not change the
            // comparison of its successor.
            if (pullRequest == m_pullRequest)
                Detach(ApplyPullRequestComparisonAsync());
        });
        connect(pullRequest, &PullRequestViewModel::Voted, this, [this, pullRequest] {
            // Voting counts as having reviewed the iteration that is compared at that moment,
            // which need not be the newest.
            if (pullRequest == m_pullRequest)
                MarkReviewed(pullRequest->Comparison().Iteration);
        });
        SetSection(ReviewSection::Files);
        m_commits->Clear();
        SetPullRequest(pullRequest);
        SetField(m_suggestionsNotice, std::optional<QString>(), "SuggestionsNotice");
        UpdateUpdates();
        // Not awaited, so a slow answer about the review does not hold up the files.
        Detach(pullRequest->LoadReviewInfoAsync(run.Token()));
        SetErrorMessage(std::nullopt);

        // Awaited before finish runs, so the busy text stays until the comparison has been
        // applied.
        QCoro::Task<> applying = ApplyComparisonOfAsync(pullRequest, run.Token());
        co_await std::move(applying);
    } catch (const OperationCanceledException&) {
    } catch (const PullRequestProviderException& failure) {
        // A failure of an opening that has been superseded is not shown, as the message would be
        // about a pull request the user has left.
        if (current())
            SetErrorMessage(failure.Message());
    } catch (const GitException& failure) {
        if (current())
            SetErrorMessage(failure.Message());
    }
    finish();
}

void DocumentViewModel::SetPullRequest(PullRequestViewModel* pullRequest)
{
    PullRequestViewModel* previous = m_pullRequest;
    // Setting the pull request that is already shown changes nothing, and the early return keeps
    // it from being scheduled for deletion as its own predecessor.
    if (!SetField(m_pullRequest, pullRequest, "PullRequest", PullRequestDependants))
        return;
    if (previous)
        previous->deleteLater();
}

void DocumentViewModel::RememberPullRequest(const LocatedPullRequest& located, const velmor::PullRequest& pullRequest,
                                            const std::shared_ptr<IGitRepository>& repository)
{
    if (repository)
        Detach(m_window->RememberAccount(located, repository->WorkingTree()));
    // The values are copied into locals because the update below captures by value and may run
    // after the references passed in have ended.
    const RepositoryRef& ref = located.Ref.Repository;
    const QString repositoryName = PullRequestViewModel::RepositoryTextOf(ref);
    const QString title = pullRequest.Title;
    const QString webUrl = pullRequest.WebUrl.toString();
    const QString providerId = ref.ProviderId;
    const QString repositoryUrl = ref.WebUrl.toString();
    QCoro::Task<ReviewState> remembering = m_reviewState.Update([=](ReviewState state) {
        state.Title = title;
        state.WebUrl = webUrl;
        state.RepositoryName = repositoryName;
        state.ProviderId = providerId;
        state.RepositoryUrl = repositoryUrl;
        return state;
    });
    // The inbox's recently viewed rows come from the stored states: it rebuilds once the
    // pull request is stored as opened here.
    Detach([](QCoro::Task<ReviewState> updating, QPointer<MainWindowViewModel> window) -> QCoro::Task<> {
        // This lambda captures nothing and receives everything as parameters: they live in the
        // coroutine's frame, while captures would vanish with the temporary lambda at the first
        // suspension.
        try {
            co_await std::move(updating);
        } catch (...) {
            // The rows are rebuilt after a failed update as well; the exception then goes on to
            // Detach.
            if (window)
                window->Inbox()->Rebuild();
            throw;
        }
        if (window)
            window->Inbox()->Rebuild();
    }(std::move(remembering), QPointer<MainWindowViewModel>(m_window)));
}

// --- The compared iterations ---

QCoro::Task<> DocumentViewModel::ApplyPullRequestComparisonAsync(std::stop_token token)
{
    // The pull request is picked when the call is made. Without one, ApplyComparisonOfAsync
    // returns at once.
    return ApplyComparisonOfAsync(m_pullRequest, std::move(token));
}

QCoro::Task<> DocumentViewModel::ApplyComparisonOfAsync(PullRequestViewModel* pullRequest, std::stop_token token)
{
    const std::shared_ptr<GitRepository> repository = std::dynamic_pointer_cast<GitRepository>(m_repository);
    if (!pullRequest || !repository || m_disposed)
        co_return;
    const LifetimeToken alive = Lifetime();
    const QPointer<PullRequestViewModel> shown(pullRequest);
    // Copies of the choice as it was at the start; comparing with them after the await shows
    // whether the user has chosen something else meanwhile.
    const IterationComparison comparison = pullRequest->Comparison();
    const bool showTargetChanges = pullRequest->ShowTargetChanges();
    std::optional<QSet<QString>> paths;
    // With target changes shown no list is read, and paths stays empty, which also drops the list
    // of the earlier comparison below.
    if (!showTargetChanges) {
        // Shared ownership keeps the session alive through the await even if the view model is
        // deleted meanwhile.
        const std::shared_ptr<const PullRequestSession> session = pullRequest->SharedSession();
        QCoro::Task<std::optional<QSet<QString>>> listing = session->GetPullRequestPathsAsync(repository, comparison, token);
        paths = co_await std::move(listing);
        // A newer choice of iterations, or leaving, wins.
        if (!alive || !shown || shown != m_pullRequest || shown->Comparison() != comparison || shown->ShowTargetChanges() != showTargetChanges)
            co_return;
    }
    m_pullRequestPaths = std::move(paths);
    if (const QPointer<ReviewCommentsViewModel> comments = pullRequest->Comments()) {
        // The threads are loaded for the new comparison before the source changes, so the refresh
        // at the end can place them in the new diffs.
        QCoro::Task<> loading = comments->LoadThreadsAsync(comparison, token);
        co_await std::move(loading);
        if (!alive || !shown || shown != m_pullRequest)
            co_return;
    }
    m_commits->Clear();
    RaisePropertyChanged("SourceLabel");
    // Keeps the change of source from starting a refresh of its own, since the one at the end is
    // awaited. The flag is also taken back when SetSource throws; otherwise later changes would
    // stay suppressed.
    m_suppressRefresh = true;
    try {
        SetSource(comparison.Source);
    } catch (...) {
        m_suppressRefresh = false;
        throw;
    }
    m_suppressRefresh = false;
    // The commits are those of the new range, so they are read once it is the source.
    if (m_section == ReviewSection::Commits)
        Detach(LoadCommitsAsync());
    StartSinceReview(pullRequest);
    QCoro::Task<> refreshing = RefreshAsync(std::move(token));
    co_await std::move(refreshing);
}

void DocumentViewModel::UpdateUpdates()
{
    QList<UpdateItemViewModel> updates;
    if (m_pullRequest) {
        const TimePoint now = m_window->TimeProvider().GetUtcNow();
        const std::optional<int> reviewed = m_pullRequest->ReviewedIteration();
        const std::vector<ReviewIteration>& iterations = m_pullRequest->Session().Iterations();
        // Walks backwards, so the newest iteration is on top. The last field flags iterations
        // after the reviewed one: with four iterations and number 2 reviewed, the rows 4 and 3 are
        // flagged, 2 and 1 are not. Without a reviewed iteration no row is flagged.
        for (auto it = iterations.rbegin(); it != iterations.rend(); ++it) {
            updates.append({it->Number, UpdateItemViewModel::Describe(*it), RelativeTime::Format(it->CreatedAt, now),
                            reviewed && *reviewed < it->Number});
        }
    }
    SetField(m_updates, std::move(updates), "Updates");
}

QCoro::Task<> DocumentViewModel::LoadCommitsAsync()
{
    const std::shared_ptr<IGitRepository> repository = m_repository;
    // The range needs both ends, and the list is only filled for a pull request.
    if (!repository || !m_pullRequest || !m_source.From || !m_source.To || m_disposed)
        co_return;
    const LifetimeToken alive = Lifetime();
    // A copy, to tell after the reading whether the document still shows this range.
    const ChangeSource source = m_source;
    try {
        // "From..To" is Git's notation for the commits reachable from To but not from From.
        QCoro::Task<std::vector<CommitInfo>> reading = repository->GetLogAsync(*source.From + QStringLiteral("..") + *source.To, 0, 200, {});
        std::vector<CommitInfo> commits = co_await std::move(reading);
        // Commits of a range no longer shown are not listed.
        if (!alive || !m_pullRequest || m_source != source)
            co_return;
        std::vector<QObject*> rows;
        rows.reserve(commits.size());
        for (CommitInfo& commit : commits)
            rows.push_back(new CommitItemViewModel(std::move(commit)));
        // The rows are built first and handed over together, so the list changes once.
        m_commits->Reset(std::move(rows));
    } catch (const GitException&) {
        // The list keeps what it showed.
    }
}

// --- Since the user's last vote ---

void DocumentViewModel::StartSinceReview(PullRequestViewModel* pullRequest)
{
    // The earlier analysis is stopped and its result emptied first, so nothing from another
    // comparison remains, whichever way this method ends.
    m_sinceReviewSlot.Stop();
    m_sinceReview = SinceReviewAnalysis::Empty();
    if (!pullRequest)
        return;
    const PullRequestSession& session = pullRequest->Session();
    const int compared = pullRequest->Comparison().Iteration;
    const std::optional<int> reviewedNumber = pullRequest->ReviewedIteration();
    const std::vector<ReviewIteration>& iterations = session.Iterations();
    // Gives null both for a missing number and for one the session does not list. The pointer
    // leads into the session's own vector, which is fine within this method, as it does not
    // suspend.
    const auto withNumber = [&iterations](std::optional<int> number) -> const ReviewIteration* {
        if (!number)
            return nullptr;
        const auto found = std::find_if(iterations.begin(), iterations.end(), [number](const ReviewIteration& i) { return i.Number == *number; });
        return found == iterations.end() ? nullptr : &*found;
    };
    const ReviewIteration* reviewed = withNumber(reviewedNumber);
    const ReviewIteration* latest = withNumber(compared);
    // There is something to analyse only if the comparison goes beyond the reviewed iteration.
    // With 2 reviewed and 4 compared, the source commits of 2 and 4 are analysed; with 4 reviewed
    // and 4 or 3 compared, only the review state is applied.
    if (m_repository && reviewed && latest && reviewed->Number < latest->Number) {
        StartSinceReviewAnalysis(reviewed->SourceCommit, latest->SourceCommit);
        return;
    }
    ApplyReviewState();
}

void DocumentViewModel::MarkReviewed(int iteration)
{
    if (!m_pullRequest)
        return;
    Detach(m_reviewState.Update([iteration](ReviewState state) {
        state.ReviewedIteration = iteration;
        return state;
    }));
    // The view model gets the number at once, without waiting for the store, because UpdateUpdates
    // and StartSinceReview below read it from there.
    m_pullRequest->SetReviewedIteration(iteration);
    UpdateUpdates();
    StartSinceReview(m_pullRequest);
}

// --- Leaving ---

QCoro::Task<> DocumentViewModel::LeavePullRequestForAsync(ChangeSource source)
{
    const LifetimeToken alive = Lifetime();
    QCoro::Task<bool> settling = SettleUnpublishedCommentsAsync();
    const bool settled = co_await std::move(settling);
    // An unsettled question leaves both the pull request and the source untouched.
    if (!alive || !settled)
        co_return;
    // The pull request goes first, so the new source is not loaded with the path list and review
    // state that belonged to it.
    ExitPullRequest();
    SetSource(source);
}

void DocumentViewModel::ExitPullRequest()
{
    // An opening or locating still under way finds its run no longer current after its next await,
    // and so does not bring a pull request back.
    m_pullRequestOpening.Stop();
    m_pullRequestLocating.Stop();
    m_pullRequestPaths.reset();
    // An empty slot, so later updates do not reach the stored state of the pull request just left.
    m_reviewState = ReviewStateSlot();
    m_sinceReviewSlot.Stop();
    m_sinceReview = SinceReviewAnalysis::Empty();
    SetField(m_updates, QList<UpdateItemViewModel>(), "Updates");
    m_commits->Clear();
    // Comes after the pull request's paths, state and lists are cleared, because it announces many
    // dependent properties and their readers should not find remains of it.
    SetPullRequest(nullptr);
    SetField(m_suggestionsNotice, std::optional<QString>(), "SuggestionsNotice");
}

// --- Viewed marks ---

void DocumentViewModel::SetIsViewed(bool viewed)
{
    FileItemViewModel* selected = m_files->SelectedFile();
    // Only a real change goes through the file's row. Without a pull request or selection, or with
    // the same value, control falls through to the notification at the end.
    if (m_pullRequest && selected && selected->IsViewed() != viewed) {
        // The file list reports the change, which stores it and syncs IsViewed.
        selected->SetIsViewed(viewed);
        return;
    }
    // Nothing to mark: a two-way binding reads the unchanged value back.
    RaisePropertyChanged("IsViewed");
}

void DocumentViewModel::ToggleViewed()
{
    if (m_pullRequest && m_files->SelectedFile())
        SetIsViewed(!m_isViewed);
}

void DocumentViewModel::OnFileViewedChanged(FileItemViewModel* item)
{
    if (!m_pullRequest || !item)
        return;
    // A mark is stored for a path together with its blob, so a file without a blob has nothing to
    // tie the mark to and is skipped.
    const std::optional<QString> blob = item->ReviewBlob();
    if (!blob)
        return;
    const QString path = item->Path();
    const bool viewed = item->IsViewed();
    // Path, blob and flag are captured as values, since the row may be gone by the time the update
    // runs.
    Detach(m_reviewState.Update([path, blob = *blob, viewed](const ReviewState& state) { return state.WithViewed(path, blob, viewed); }));
    // The document's own viewed state mirrors the selected file, so changes to other rows leave it
    // alone.
    if (item == m_files->SelectedFile())
        SyncSelectedReviewState();
}

} // namespace velmor
