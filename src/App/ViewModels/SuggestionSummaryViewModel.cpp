/*
 * Turns a stored suggestion into the short texts of a list row, each worked out anew from the held
 * copy when it is read. Location and excerpt come from the helpers that thread rows use, so both
 * lists word them alike.
 */
#include "App/ViewModels/SuggestionSummaryViewModel.h"

#include "App/ViewModels/ThreadSummaryViewModel.h"
#include "Review/SuggestionCategory.h"

namespace velmor {

SuggestionSummaryViewModel::SuggestionSummaryViewModel(StoredSuggestion suggestion, bool isElsewhere)
    : m_suggestion(std::move(suggestion))
    , m_isElsewhere(isElsewhere)
{
}

QString SuggestionSummaryViewModel::Location() const
{
    return LocationOf(m_suggestion.Suggestion.Anchor);
}

QString SuggestionSummaryViewModel::CategoryText() const
{
    return Label(m_suggestion.Suggestion.Category);
}

QString SuggestionSummaryViewModel::Excerpt() const
{
    return FirstLineOf(m_suggestion.Suggestion.Body);
}

QString SuggestionSummaryViewModel::ComparisonText() const
{
    const QString iteration = QString::number(m_suggestion.Iteration);
    // Presence is tested, not the number: a base iteration of 0 would still give the two-number
    // form.
    if (!m_suggestion.BaseIteration)
        return QStringLiteral("Iteration ") + iteration;
    return QStringLiteral("Iterations ") + QString::number(*m_suggestion.BaseIteration) + QStringLiteral(" \u2192 ") + iteration;
}

} // namespace velmor
