/*
 * Lists the open suggestions of one pull request, turns them into diff cards and drafts, and
 * records what the user did with them. The stored suggestions live in the review state slot;
 * m_open is only a derived list, rebuilt from it at construction, on a comparison change and after
 * a kept write. Callers name a suggestion by its card key, which Find resolves against the slot.
 * Dismissing, reacting, importing, posting and drafting end in ApplyAsync, which hands a change
 * function to the slot, awaits it, then rebuilds and raises Changed. Posting and drafting first go
 * through the pull request's comments and set the new status afterwards.
 */
#include "App/ViewModels/ReviewSuggestionsViewModel.h"

#include "App/Controls/Model/SuggestionItem.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/SuggestionChanges.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "Diffing/FileDiff.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/Detach.h"
#include "Foundation/TimeProvider.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

namespace velmor {

namespace {

// Both ends of the comparison must match, since an anchor's line only has meaning in the diff the
// agent saw. A suggestion made on iteration 5 against base 2 does not match a view of 5 against
// base 1.
bool MadeOnComparison(const StoredSuggestion& suggestion, const IterationComparison& comparison)
{
    return suggestion.Iteration == comparison.Iteration && suggestion.BaseIteration == comparison.BaseIteration;
}

} // namespace

ReviewSuggestionsViewModel::ReviewSuggestionsViewModel(PullRequestViewModel& pullRequest, ReviewStateSlot& slot, TimeProvider& time,
                                                       QObject* parent)
    : ObservableObject(parent)
    , m_pullRequest(pullRequest)
    , m_slot(slot)
    , m_time(time)
{
    RebuildOpen();
    // The outdated flag of each row depends on the comparison shown, so the rows go stale on a
    // switch even though the stored suggestions did not change. This path does not raise Changed.
    connect(&m_pullRequest, &PullRequestViewModel::ComparisonChanged, this, &ReviewSuggestionsViewModel::RebuildOpen);
}

ReviewSuggestionsViewModel::~ReviewSuggestionsViewModel() = default;

// Distinct source names decide the wording. Three open suggestions from one source X give
// "Suggested by X (3)"; if one of them comes from Y the set holds two names and the text is
// "Suggested by review agents (3)". With none open it also falls back to the general wording, with
// 0.
QString ReviewSuggestionsViewModel::Heading() const
{
    QSet<QString> sources;
    for (const SuggestionSummaryViewModel& summary : m_open)
        sources.insert(summary.Suggestion().SourceName);
    const QString by = sources.size() == 1 ? *sources.begin() : QStringLiteral("review agents");
    return QStringLiteral("Suggested by ") + by + QStringLiteral(" (") + QString::number(OpenCount()) + QLatin1Char(')');
}

Command* ReviewSuggestionsViewModel::DismissAllCommand()
{
    return CommandOnce(m_dismissAll, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return DismissAll(); });
    });
}

Command* ReviewSuggestionsViewModel::DismissSummaryCommand()
{
    return CommandOnce(m_dismissSummary, [this] {
        return new AsyncRelayCommand([this](const QVariant& parameter, std::stop_token) -> QCoro::Task<> {
            // A parameter of another type, or none, is ignored rather than turned into an empty
            // summary with a meaningless key.
            if (parameter.canConvert<SuggestionSummaryViewModel>())
                co_await DismissSummary(parameter.value<SuggestionSummaryViewModel>());
        });
    });
}

std::vector<SuggestionProblem> ReviewSuggestionsViewModel::Import(const SuggestionDelivery* delivery)
{
    if (!delivery)
        throw ArgumentNullException(QStringLiteral("delivery"));
    // The answer comes from the state this tab holds; the same merge is then made on the
    // stored state, where an agent command may have stored more meanwhile.
    std::vector<SuggestionProblem> ignored = SuggestionChanges::IgnoredBy(m_slot.State(), *delivery);
    // The write is detached so the caller gets its answer without waiting; Open still shows the
    // old list until ApplyAsync finishes.
    Detach(ApplyAsync(SuggestionChanges::Merging(*delivery)));
    return ignored;
}

// Suggestions from another comparison get no card here, yet RebuildOpen still lists them with
// their flag set, so this can return fewer cards than OpenCount even over all files.
DiffInlineItemList ReviewSuggestionsViewModel::ItemsFor(const FileChange& change, const FileDiff& diff) const
{
    const IterationComparison comparison = m_pullRequest.Comparison();
    DiffInlineItemList items;
    for (const StoredSuggestion& suggestion : Stored()) {
        if (!SuggestionChanges::IsOpen(suggestion) || !MadeOnComparison(suggestion, comparison))
            continue;
        const PlacedAnchor placed = ReviewCommentsViewModel::Place(suggestion.Suggestion.Anchor, change, diff);
        if (placed.Placed)
            items.push_back(std::make_shared<SuggestionItem>(SuggestionItem::KeyOf(suggestion), placed.Side, placed.Line, suggestion));
    }
    return items;
}

// The result points into the slot's state. Use it before the next await or slot write, because the
// list it points into may be replaced by then; keep the key instead and look it up again.
const StoredSuggestion* ReviewSuggestionsViewModel::Find(const QString& key) const
{
    for (const StoredSuggestion& suggestion : Stored()) {
        if (SuggestionItem::KeyOf(suggestion) == key)
            return &suggestion;
    }
    return nullptr;
}

QCoro::Task<> ReviewSuggestionsViewModel::Dismiss(QString key)
{
    return SetStatus(std::move(key), SuggestionStatus::Dismissed);
}

QCoro::Task<> ReviewSuggestionsViewModel::React(QString key, std::optional<SuggestionReaction> reaction)
{
    // An empty reaction is stored as such, which clears an earlier one.
    return ApplyAsync(SuggestionChanges::OfKey(std::move(key), [reaction](StoredSuggestion& suggestion) { suggestion.Reaction = reaction; }));
}

QCoro::Task<> ReviewSuggestionsViewModel::React(QString key, QVariant reaction)
{
    bool known = false;
    const std::optional<SuggestionReaction> named = SuggestionChanges::ReactionNamed(reaction, known);
    // An empty value in `named` can mean "no reaction" or "unknown name"; only `known` tells them
    // apart, so without this test a mistyped name would clear the stored reaction.
    if (known)
        co_await React(std::move(key), named);
}

QCoro::Task<bool> ReviewSuggestionsViewModel::PostAsync(QString key, std::optional<QString> text)
{
    const StoredSuggestion* suggestion = Find(key);
    ReviewCommentsViewModel* comments = m_pullRequest.Comments();
    if (!suggestion || !comments)
        co_return false;
    const LifetimeToken alive = Lifetime();
    // The draft is built before the await, while the pointer from Find is still good. From here on
    // only the key is used.
    CommentDraft draft = DraftOf(*suggestion, std::move(text));
    const bool posted = co_await comments->PostAsync(std::move(draft));
    // A failed post leaves the status untouched, so the suggestion stays open and can be tried
    // again. The token is tested before SetStatus because this object may have gone during the
    // await.
    if (!posted || !alive)
        co_return false;
    co_await SetStatus(std::move(key), SuggestionStatus::Posted);
    co_return true;
}

QCoro::Task<> ReviewSuggestionsViewModel::AddToReview(QString key, std::optional<QString> text)
{
    const StoredSuggestion* suggestion = Find(key);
    ReviewCommentsViewModel* comments = m_pullRequest.Comments();
    if (!suggestion || !comments)
        co_return;
    const LifetimeToken alive = Lifetime();
    // The draft is added first and the status set second, so an exception from adding leaves the
    // suggestion open instead of marked as drafted without a draft.
    co_await comments->AddToReview(DraftOf(*suggestion, std::move(text)));
    if (alive)
        co_await SetStatus(std::move(key), SuggestionStatus::Drafted);
}

std::unique_ptr<CommentComposerViewModel> ReviewSuggestionsViewModel::EditComposer(QString key, std::optional<QString> anchoredText,
                                                                                   std::function<void()> close)
{
    const StoredSuggestion* suggestion = Find(key);
    const ReviewCommentsViewModel* comments = m_pullRequest.Comments();
    if (!suggestion || !comments)
        return nullptr;
    ComposerSetup setup = comments->BaseSetup(ComposerKind::NewThread, std::move(anchoredText));
    setup.InitialText = suggestion->Suggestion.ToComment();
    const QPointer self(this);
    // The callbacks hold the key and a guarded pointer, not the suggestion or a bare `this`, since
    // the composer belongs to the caller and may outlive both. PostAsync looks the key up again,
    // so a suggestion that has vanished meanwhile gives false.
    setup.Post = [self, key](QString text) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->PostAsync(key, std::move(text));
    };
    setup.AddToReview = [self, key](QString text) {
        if (self)
            Detach(self->AddToReview(key, std::move(text)));
    };
    setup.Closed = std::move(close);
    return std::make_unique<CommentComposerViewModel>(std::move(setup));
}

QCoro::Task<> ReviewSuggestionsViewModel::DismissAll()
{
    // The change is worked out on the state the slot passes in, not on m_open, so it does not
    // depend on how fresh the shown list is.
    return ApplyAsync(SuggestionChanges::OfOpen([](StoredSuggestion& suggestion) { suggestion.Status = SuggestionStatus::Dismissed; }));
}

QCoro::Task<> ReviewSuggestionsViewModel::DismissSummary(SuggestionSummaryViewModel summary)
{
    return Dismiss(SuggestionItem::KeyOf(summary.Suggestion()));
}

// The draft gets a fresh id of 32 hex digits at each call, and the iterations stored with the
// suggestion rather than those shown now, so its anchor keeps its meaning after a comparison
// switch. An empty `text` optional means the suggestion's own comment; a present but empty string
// is used as it is.
CommentDraft ReviewSuggestionsViewModel::DraftOf(const StoredSuggestion& suggestion, std::optional<QString> text) const
{
    const ReviewSuggestion& made = suggestion.Suggestion;
    return made.ToDraft(suggestion.SourceId, suggestion.SourceName, QUuid::createUuid().toString(QUuid::Id128),
                        text.value_or(made.ToComment()), m_time.GetUtcNow(), suggestion.Iteration, suggestion.BaseIteration);
}

QCoro::Task<> ReviewSuggestionsViewModel::SetStatus(QString key, SuggestionStatus status)
{
    return ApplyAsync(SuggestionChanges::OfKey(std::move(key), [status](StoredSuggestion& suggestion) { suggestion.Status = status; }));
}

QCoro::Task<> ReviewSuggestionsViewModel::ApplyAsync(std::function<ReviewState(const ReviewState&)> change)
{
    const LifetimeToken alive = Lifetime();
    QCoro::Task<ReviewState> update = m_slot.Update(std::move(change));
    co_await std::move(update);
    // Nothing of this object may be touched after the await unless the token still holds. The
    // rebuild comes before the signal so that listeners read the new list.
    if (!alive)
        co_return;
    RebuildOpen();
    emit Changed();
}

void ReviewSuggestionsViewModel::RebuildOpen()
{
    const IterationComparison comparison = m_pullRequest.Comparison();
    std::vector<SuggestionSummaryViewModel> open;
    for (const StoredSuggestion& suggestion : Stored()) {
        if (SuggestionChanges::IsOpen(suggestion))
            open.emplace_back(suggestion, !MadeOnComparison(suggestion, comparison));
    }
    // The count, the flag and the heading are computed from m_open, so their names are passed
    // along to be announced with it.
    SetField(m_open, std::move(open), "Open", {"OpenCount", "HasOpen", "Heading"});
}

const std::vector<StoredSuggestion>& ReviewSuggestionsViewModel::Stored() const
{
    return m_slot.State().Suggestions;
}

QVariantList ReviewSuggestionsViewModel::OpenValue() const
{
    QVariantList values;
    for (const SuggestionSummaryViewModel& summary : m_open)
        values.append(QVariant::fromValue(summary));
    return values;
}

} // namespace velmor
