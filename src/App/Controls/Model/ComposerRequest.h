#pragma once

#include "App/Controls/Model/DiffSide.h"
#include "Foundation/RecordText.h"

#include <QString>

#include <functional>
#include <optional>

namespace velmor {

// What a comment composer is asked for: a new comment, a reply, or an edit of a published
// comment, a pending draft or an agent suggestion, anchored to a range of one side.
struct ComposerRequest
{
    // The thread a reply or an edited published comment belongs to.
    std::optional<QString> ThreadId;
    DiffSide Side = DiffSide::Right;
    int StartLine = -1;
    // Last anchored line; -1 for a comment on the whole file.
    int Line = -1;
    // The text of the anchored right-side lines, which a suggested change replaces.
    std::optional<QString> AnchoredText;
    // Called when the composer closes.
    std::function<void()> Close;
    std::optional<QString> CommentId;
    std::optional<QString> DraftId;
    std::optional<QString> SuggestionKey;

    // Callbacks have no equality, so two requests are equal when their data are.
    bool operator==(const ComposerRequest& other) const
    {
        return ThreadId == other.ThreadId && Side == other.Side && StartLine == other.StartLine && Line == other.Line
            && AnchoredText == other.AnchoredText && CommentId == other.CommentId && DraftId == other.DraftId
            && SuggestionKey == other.SuggestionKey;
    }

    QString ToString() const
    {
        return RecordText(QStringLiteral("ComposerRequest"))
            .Add("ThreadId", ThreadId).Add("Side", Side).Add("StartLine", StartLine).Add("Line", Line)
            .Add("AnchoredText", AnchoredText).Add("CommentId", CommentId).Add("DraftId", DraftId)
            .Add("SuggestionKey", SuggestionKey)
            .Text();
    }
};

} // namespace velmor
