#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The agent suggestion that a draft was made from.
struct CommentOrigin
{
    QString SourceId;     // id of the suggestion source
    QString SourceName;   // its display name
    QString SuggestionId; // the suggestion's id within that source
    bool Edited = false;  // the user changed the text before it became a draft

    bool operator==(const CommentOrigin&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("CommentOrigin"))
            .Add("SourceId", SourceId).Add("SourceName", SourceName).Add("SuggestionId", SuggestionId)
            .Add("Edited", Edited)
            .Text();
    }
};

} // namespace velmor
