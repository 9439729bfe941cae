/*
 * Gives each suggestion category its display text.
 */
#include "Review/SuggestionCategory.h"

namespace velmor {

QString Label(SuggestionCategory category)
{
    switch (category) {
    case SuggestionCategory::BugRisk:
        return QStringLiteral("Bug risk");
    case SuggestionCategory::Suggestion:
        return QStringLiteral("Suggestion");
    case SuggestionCategory::TestGap:
        return QStringLiteral("Test gap");
    case SuggestionCategory::Nit:
        return QStringLiteral("Nit");
    case SuggestionCategory::Other:
        // Leaves the switch for the final return, which also serves a value outside the
        // enumerators.
        break;
    }
    return QStringLiteral("Note");
}

} // namespace velmor
