#pragma once

#include "App/Controls/Cards/SuggestionCardActions.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Model/SuggestionItem.h"

#include <optional>

class QAbstractButton;
class QLabel;

namespace velmor {

class ResourceRegistry;

// A review agent's suggestion (or a private note on local changes) between the diff lines:
// who suggests it and in which category, the suggested comment in Markdown, the agent's
// reason on request, a rating, dismissal, and the buttons that turn it into a comment.
// Its frame is a dashed outline instead of a border. Without actions it is read-only.
class SuggestionCard : public InlineCard
{
    Q_OBJECT

public:
    static constexpr int EstimatedRows = 8;
    // The dashed frame: its width, and its dashes and gaps in multiples of that width.
    static constexpr double FrameWidth = 1.5;

    // The editor in `actions` is adopted.
    SuggestionCard(std::shared_ptr<const SuggestionItem> item, InlineCardState state, std::optional<SuggestionCardActions> actions,
                   const ResourceRegistry& resources, QWidget* parent = nullptr);

    int EstimateRows() const override { return EstimatedRows; }

    // "Bug risk", "Suggestion", "Test gap", "Nit"; "Note" for any other category.
    static QString CategoryText(SuggestionCategory category);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* Header(bool withReactions);
    QWidget* Reactions();
    QWidget* Rationale();
    QWidget* Buttons();
    bool IsLocalNote() const { return m_suggestion->Suggestion.Local.has_value(); }

    std::shared_ptr<const SuggestionItem> m_suggestion;
    std::optional<SuggestionCardActions> m_actions;
    const ResourceRegistry& m_resources;
};

} // namespace velmor
