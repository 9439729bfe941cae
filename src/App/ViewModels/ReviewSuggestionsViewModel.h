#pragma once

#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionProblem.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Reviews/ReviewState.h"
#include "App/Reviews/SuggestionReaction.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/SuggestionSummaryViewModel.h"
#include "Core/FileChange.h"
#include "Review/CommentDraft.h"

#include <QCoroTask>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class AsyncRelayCommand;
class CommentComposerViewModel;
class FileDiff;
class PullRequestViewModel;
class ReviewStateSlot;
class TimeProvider;

// The suggested comments that review agents sent for one pull request, kept only in the
// pull request's review state: the open ones listed, a card for each open one made on the
// compared iterations, and what the user does with one (dismiss, react, post, add to the
// pending review, edit first). Posting and drafting go through the pull request's
// comments, where the attribution footer and the pending review live.
//
// Every change is written through the document's slot; Open follows and Changed is
// raised once the slot kept it.
class ReviewSuggestionsViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList Open READ OpenValue NOTIFY PropertyChanged)
    Q_PROPERTY(int OpenCount READ OpenCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasOpen READ HasOpen NOTIFY PropertyChanged)
    Q_PROPERTY(QString Heading READ Heading NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* DismissAllCommand READ DismissAllCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DismissSummaryCommand READ DismissSummaryCommand CONSTANT)

public:
    // `pullRequest`, `slot` and `time` outlive this object.
    ReviewSuggestionsViewModel(PullRequestViewModel& pullRequest, ReviewStateSlot& slot, TimeProvider& time, QObject* parent = nullptr);
    ~ReviewSuggestionsViewModel() override;

    const std::vector<SuggestionSummaryViewModel>& Open() const { return m_open; }
    int OpenCount() const { return static_cast<int>(m_open.size()); }
    bool HasOpen() const { return !m_open.empty(); }
    // "Suggested by NAME (N)" for one agent, else "Suggested by review agents (N)".
    QString Heading() const;
    Command* DismissAllCommand();
    Command* DismissSummaryCommand();

    // Merges an agent's delivery (the source's open suggestions replaced by the delivered
    // ones) and returns at once the delivered ones it ignores, those the user already
    // dismissed, posted or drafted. The merge is written through the slot. `delivery`
    // must not be null.
    std::vector<SuggestionProblem> Import(const SuggestionDelivery* delivery);
    // Cards of the open suggestions made on the compared iterations that land in the diff.
    DiffInlineItemList ItemsFor(const FileChange& change, const FileDiff& diff) const;
    // The stored suggestion with that card key, or null.
    const StoredSuggestion* Find(const QString& key) const;

    Q_INVOKABLE QCoro::Task<> Dismiss(QString key);
    QCoro::Task<> React(QString key, std::optional<SuggestionReaction> reaction);
    // The reaction by name ("Liked", "Disliked") or an empty value for none; another name
    // changes nothing.
    Q_INVOKABLE QCoro::Task<> React(QString key, QVariant reaction);
    // Posts the suggestion (or `text` in its place) as a new thread; false when there is no
    // such suggestion or the post failed, which leaves it open.
    QCoro::Task<bool> PostAsync(QString key, std::optional<QString> text = std::nullopt);
    // Adds the suggestion (or `text` in its place) to the pending review.
    QCoro::Task<> AddToReview(QString key, std::optional<QString> text = std::nullopt);
    // A composer that starts from the suggestion's comment text; none for an unknown key.
    std::unique_ptr<CommentComposerViewModel> EditComposer(QString key, std::optional<QString> anchoredText,
                                                           std::function<void()> close);
    QCoro::Task<> DismissAll();
    QCoro::Task<> DismissSummary(SuggestionSummaryViewModel summary);
    // The new-thread draft that posting or adding makes: on the suggestion's anchor and the
    // iterations the agent reviewed, with its origin.
    CommentDraft DraftOf(const StoredSuggestion& suggestion, std::optional<QString> text) const;

signals:
    void Changed();

private:
    QCoro::Task<> ApplyAsync(std::function<ReviewState(const ReviewState&)> change);
    QCoro::Task<> SetStatus(QString key, SuggestionStatus status);
    // Lists the open suggestions against the comparison shown now.
    void RebuildOpen();
    const std::vector<StoredSuggestion>& Stored() const;
    QVariantList OpenValue() const;

    PullRequestViewModel& m_pullRequest;
    ReviewStateSlot& m_slot;
    TimeProvider& m_time;
    std::vector<SuggestionSummaryViewModel> m_open;
    AsyncRelayCommand* m_dismissAll = nullptr;
    AsyncRelayCommand* m_dismissSummary = nullptr;
};

} // namespace velmor
