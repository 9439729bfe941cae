#pragma once

#include "App/Reviews/StoredSuggestion.h"

#include <QMetaType>
#include <QString>

namespace velmor {

// One open agent suggestion in the review sections' list. Immutable; the list is built
// again whenever the suggestions or the compared iterations change.
class SuggestionSummaryViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Location READ Location CONSTANT)
    Q_PROPERTY(QString CategoryText READ CategoryText CONSTANT)
    Q_PROPERTY(QString Excerpt READ Excerpt CONSTANT)
    Q_PROPERTY(QString ComparisonText READ ComparisonText CONSTANT)
    Q_PROPERTY(bool IsElsewhere READ IsElsewhere CONSTANT)

public:
    SuggestionSummaryViewModel() = default;
    // `isElsewhere`: made on other iterations than those compared when the list was built.
    SuggestionSummaryViewModel(StoredSuggestion suggestion, bool isElsewhere);

    const StoredSuggestion& Suggestion() const { return m_suggestion; }
    bool IsElsewhere() const { return m_isElsewhere; }
    // The path for a whole file, else the path and the 1-based last line ("a.txt:12").
    QString Location() const;
    QString CategoryText() const;
    // The first line of the body.
    QString Excerpt() const;
    // "Iterations 3 → 5", or "Iteration 5" when it was made against the merge base.
    QString ComparisonText() const;

    bool operator==(const SuggestionSummaryViewModel&) const = default;

private:
    StoredSuggestion m_suggestion;
    bool m_isElsewhere = false;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::SuggestionSummaryViewModel)
