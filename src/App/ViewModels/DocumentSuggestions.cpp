// A document's agent deliveries, and the cards and outdated counts of its shown file.
#include "App/ViewModels/DocumentViewModel.h"

#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"

namespace velmor {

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

SuggestionDeliveryReply DocumentViewModel::TakeSuggestions(const SuggestionDelivery& delivery)
{
    if (!m_pullRequest && IsLocal() && m_local->Notes()) {
        std::vector<SuggestionProblem> ignored = m_local->Notes()->Import(&delivery);
        const qsizetype accepted = static_cast<qsizetype>(delivery.Suggestions.size() - ignored.size());
        SetShowAiSuggestions(true);
        if (accepted > 0)
            m_local->ShowMessage(delivery.SourceName + QStringLiteral(" left ") + CountedWords(accepted, QStringLiteral("private note")) + QLatin1Char('.'));
        return SuggestionDeliveryReply{true, std::move(ignored)};
    }
    return SuggestionDeliveryReply::NotShown();
}

} // namespace velmor
