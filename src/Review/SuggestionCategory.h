#pragma once

#include <QObject>
#include <QString>

namespace velmor {
namespace SuggestionCategoryMeta {
Q_NAMESPACE

// The kind of an agent's suggested comment.
enum class SuggestionCategory {
    Other = 0,
    BugRisk = 1,
    Suggestion = 2,
    TestGap = 3,
    Nit = 4,
};
Q_ENUM_NS(SuggestionCategory)

} // namespace SuggestionCategoryMeta
using SuggestionCategoryMeta::SuggestionCategory;

// The label that the user sees: "Note", "Bug risk", "Suggestion", "Test gap", "Nit".
QString Label(SuggestionCategory category);
} // namespace velmor
