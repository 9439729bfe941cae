#pragma once

#include "App/Reviews/SuggestionReaction.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmor {

// What a suggestion card can do, handed to it by the diff control. Rating and dismissal
// go to the comment host; the posting actions (only while comments are allowed) to the
// suggestions view model. The editor is unparented: the card adopts it.
struct SuggestionCardActions
{
    // Sets or clears the user's rating.
    std::function<void(std::optional<SuggestionReaction>)> React;
    // Dismisses the suggestion (resolves a private note).
    std::function<void()> Dismiss;
    // Posts it as a comment at once; none when comments are not allowed.
    std::function<void()> Post;
    // Adds it to the pending review as a draft; none when comments are not allowed.
    std::function<void()> AddToReview;
    // Opens it in an editor before posting; none when comments are not allowed.
    std::function<void()> Edit;
    // The in-place editor, while this suggestion is being edited; null otherwise.
    QPointer<QWidget> EditComposer;
};

} // namespace velmor
