#pragma once

#include "Review/CommentDraft.h"
#include "Review/SuggestionCategory.h"

#include <optional>

namespace velmor {

// A comment that an outside review agent suggests.
struct ReviewSuggestion
{
    QString Id; // the suggestion's id within its source
    ThreadAnchor Anchor;
    SuggestionCategory Category = SuggestionCategory::Other;
    QString Body;      // Markdown
    QString Rationale; // why the agent suggests it
    std::optional<QString> SuggestedCode; // replacement text for the anchored lines

    // Replacement code applies only to lines of the newer version.
    bool HasChange() const { return SuggestedCode.has_value() && Anchor.Side == ThreadSide::Right && !Anchor.IsFileLevel(); }

    // The text to post: the body, followed by a fenced "suggestion" block when there is a
    // change, which the hosting services offer as a one-click change.
    QString ToComment() const;

    // A new-thread draft made from this suggestion; its origin is marked edited exactly
    // when `content` differs from `ToComment()`.
    CommentDraft ToDraft(QString sourceId, QString sourceName, QString draftId, QString content, TimePoint createdAt,
                         int iteration, std::optional<int> baseIteration) const;

    bool operator==(const ReviewSuggestion&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewSuggestion"))
            .Add("Id", Id).Add("Anchor", Anchor).Add("Category", Category).Add("Body", Body)
            .Add("Rationale", Rationale).Add("SuggestedCode", SuggestedCode).Add("HasChange", HasChange())
            .Text();
    }
};

} // namespace velmor
