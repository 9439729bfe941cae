#pragma once

#include "App/Controls/Cards/ThreadCardActions.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Model/DiffDraftItem.h"

#include <optional>

namespace velmor {

class ResourceRegistry;

// A pending comment of the user's review that starts a new thread: "In your review", its
// body, and "Edit" and "Discard" while it can be changed; its editor while it is edited.
class DraftCard : public InlineCard
{
    Q_OBJECT

public:
    static constexpr int EstimatedRows = 5;

    // Composers in `actions` are adopted.
    DraftCard(std::shared_ptr<const DiffDraftItem> item, InlineCardState state, std::optional<ThreadCardActions> actions,
              const ResourceRegistry& resources, QWidget* parent = nullptr);

    int EstimateRows() const override { return EstimatedRows; }
};

} // namespace velmor
