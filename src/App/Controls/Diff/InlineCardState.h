#pragma once

#include "Foundation/RecordText.h"

#include <QString>

#include <optional>

namespace velmor {

// What the diff control tells a card besides its item; a card is rebuilt when it changes.
struct InlineCardState
{
    // The card shows its full content; a collapsed thread card shows one line.
    bool Expanded = true;
    // Comments may be written (and the card's actions offered).
    bool CanComment = false;
    // The text of the anchored lines, the base of suggested-change blocks.
    std::optional<QString> AnchoredText;
    // The key of what is being edited in place in this card.
    std::optional<QString> Editing;

    bool operator==(const InlineCardState&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("InlineCardState"))
            .Add("Expanded", Expanded).Add("CanComment", CanComment).Add("AnchoredText", AnchoredText).Add("Editing", Editing)
            .Text();
    }
};

} // namespace velmor
