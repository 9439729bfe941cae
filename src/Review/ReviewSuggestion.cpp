/*
 * Turns an agent's suggestion into the text to post and into a comment draft that remembers where
 * it came from.
 */
#include "Review/ReviewSuggestion.h"

namespace velmor {

QString ReviewSuggestion::ToComment() const
{
    if (!HasChange())
        return Body;
    return Body + QStringLiteral("\n\n```suggestion\n") + *SuggestedCode + QStringLiteral("\n```");
}

CommentDraft ReviewSuggestion::ToDraft(QString sourceId, QString sourceName, QString draftId, QString content,
                                       TimePoint createdAt, int iteration, std::optional<int> baseIteration) const
{
    // Compared before content is moved into the draft below; afterwards the string would no longer
    // hold the text to compare.
    const bool edited = content != ToComment();
    CommentDraft draft;
    draft.Id = std::move(draftId);
    draft.Content = std::move(content);
    draft.CreatedAt = createdAt;
    draft.Anchor = Anchor;
    draft.Iteration = iteration;
    draft.BaseIteration = baseIteration;
    draft.Origin = CommentOrigin{std::move(sourceId), std::move(sourceName), Id, edited};
    return draft;
}

} // namespace velmor
