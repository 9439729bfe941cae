#pragma once

#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Reviews/StoredSuggestion.h"

namespace velmor {

// An agent suggestion, or a private note on local changes.
class SuggestionItem final : public DiffInlineItem
{
public:
    SuggestionItem(QString id, DiffSide side, int line, StoredSuggestion suggestion);

    StoredSuggestion Suggestion;

    // "suggestion:", the source id, ":" and the suggestion's id: the key of a suggestion
    // in the item list and in the suggestion operations. Fails with ArgumentNullException
    // ("suggestion") for a null one.
    static QString KeyOf(const StoredSuggestion* suggestion);
    static QString KeyOf(const StoredSuggestion& suggestion) { return KeyOf(&suggestion); }

    int StartLine() const override;
    QString ToString() const override;

private:
    bool Equals(const DiffInlineItem& other) const override;
};

} // namespace velmor
