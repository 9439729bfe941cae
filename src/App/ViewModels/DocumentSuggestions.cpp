// A document's agent deliveries and opening an agent suggestion.
#include "App/ViewModels/DocumentViewModel.h"

#include "App/Controls/Model/SuggestionItem.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "App/ViewModels/ThreadSummaryViewModel.h"

namespace velmor {

// Notes are reloaded only on the step from inactive to active. SetField reports whether the value
// changed, so setting true twice reloads once, and leaving the tab reloads nothing.
void DocumentViewModel::SetIsActive(bool active)
{
    if (SetField(m_isActive, active, "IsActive") && active && m_local && m_local->Notes())
        m_local->Notes()->Reload();
}

void DocumentViewModel::SetShowAiSuggestions(bool show)
{
    if (SetField(m_showAiSuggestions, show, "ShowAiSuggestions"))
        OnCommentsChanged();
}

void DocumentViewModel::CreateSuggestions(PullRequestViewModel* pullRequest)
{
    auto* suggestions = new ReviewSuggestionsViewModel(*pullRequest, m_reviewState, m_window->TimeProvider(), pullRequest);
    pullRequest->SetSuggestions(suggestions);
    // A pull request the document has already left can still report changes. Comparing it with
    // m_pullRequest keeps those from rebuilding the comments of the one now shown.
    connect(suggestions, &ReviewSuggestionsViewModel::Changed, this, [this, pullRequest] {
        if (pullRequest == m_pullRequest)
            OnCommentsChanged();
    });
}

// An open pull request with suggestions takes the delivery first, then the private notes of local
// changes. With neither, the reply is NotShown and nothing is imported.
SuggestionDeliveryReply DocumentViewModel::TakeSuggestions(const SuggestionDelivery& delivery)
{
    if (m_pullRequest && m_pullRequest->Suggestions()) {
        std::vector<SuggestionProblem> ignored = m_pullRequest->Suggestions()->Import(&delivery);
        // Import returns the entries it did not take: 5 delivered with 2 returned gives 3
        // accepted, worded as "suggested 3 comments.".
        const qsizetype accepted = static_cast<qsizetype>(delivery.Suggestions.size() - ignored.size());
        std::optional<QString> notice;
        if (accepted != 0)
            notice = delivery.SourceName + QStringLiteral(" suggested ") + CountedWords(accepted, QStringLiteral("comment")) + QLatin1Char('.');
        // With nothing accepted the notice is still empty here, which clears the one left by an
        // earlier delivery.
        SetField(m_suggestionsNotice, std::move(notice), "SuggestionsNotice");
        return SuggestionDeliveryReply{true, std::move(ignored)};
    }
    if (IsLocal() && m_local->Notes()) {
        std::vector<SuggestionProblem> ignored = m_local->Notes()->Import(&delivery);
        const qsizetype accepted = static_cast<qsizetype>(delivery.Suggestions.size() - ignored.size());
        SetShowAiSuggestions(true);
        if (accepted > 0)
            m_local->ShowMessage(delivery.SourceName + QStringLiteral(" left ") + CountedWords(accepted, QStringLiteral("private note")) + QLatin1Char('.'));
        return SuggestionDeliveryReply{true, std::move(ignored)};
    }
    return SuggestionDeliveryReply::NotShown();
}

void DocumentViewModel::OpenSuggestion(const SuggestionSummaryViewModel& summary)
{
    if (!m_pullRequest)
        return;
    SetShowAiSuggestions(true);
    SetSection(ReviewSection::Files);
    const StoredSuggestion& suggestion = summary.Suggestion();
    const ThreadAnchor& anchor = suggestion.Suggestion.Anchor;
    // The reveal must be stored before ShowComparison, because the refresh started there reads it.
    // Side is 1 for the right and 0 otherwise, and a negative end line becomes 0.
    m_pendingReveal = PendingReveal{anchor.Path, anchor.Side == ThreadSide::Right ? 1 : 0, std::max(anchor.EndLine, 0)};
    if (m_pullRequest->ShowComparison(suggestion.Iteration, suggestion.BaseIteration))
        return; // the refresh it causes selects the file and consumes the reveal
    // No refresh is coming, so a reveal left here would fire on some later load of the same path.
    // The thread is opened directly instead.
    m_pendingReveal.reset();
    OpenThread(ThreadSummaryViewModel(ReviewThread{SuggestionItem::KeyOf(suggestion), anchor, ThreadStatus::Active, {}}, false));
}

} // namespace velmor
