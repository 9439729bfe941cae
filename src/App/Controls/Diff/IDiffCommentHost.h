#pragma once

#include "App/Controls/Model/ComposerRequest.h"
#include "App/Reviews/SuggestionReaction.h"
#include "Review/ReviewComment.h"

#include <QString>

#include <optional>

class QWidget;

namespace velmor {

class LocalNotesViewModel;
class ReviewCommentsViewModel;
class ReviewSuggestionsViewModel;

// The view that hosts a diff control: it builds comment composers, gives the review's view
// models whose operations the card buttons call, tells the user's own comments apart, and
// dismisses or rates suggestions. While one is set and comments are allowed, the control
// may write comments.
class IDiffCommentHost
{
public:
    virtual ~IDiffCommentHost() = default;

    // The comments view model of the document's pull request; null without one.
    virtual ReviewCommentsViewModel* Comments() const = 0;
    // The agent suggestions view model of the document's pull request; null without one.
    virtual ReviewSuggestionsViewModel* Suggestions() const = 0;
    // The private notes of a local-changes document; null otherwise. The control does not
    // call it; the host routes the two suggestion operations below to it.
    virtual LocalNotesViewModel* Notes() const = 0;
    // A ready comment composer for the request, owned by the caller; null when the document
    // gives none (then the control shows no composer).
    virtual QWidget* CreateComposer(const ComposerRequest& request) = 0;
    // Whether the signed-in user wrote the comment.
    virtual bool IsOwn(const ReviewComment& comment) const = 0;
    // Resolves a private note or dismisses an agent suggestion.
    virtual void DismissSuggestion(const QString& key) = 0;
    // Records or clears the user's rating of a note or suggestion.
    virtual void ReactToSuggestion(const QString& key, std::optional<SuggestionReaction> reaction) = 0;
};

} // namespace velmor
