#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The one comment of a new thread, and the body of a reply.
struct AdoCommentRequest
{
    QString Content; // the text, unchanged
    int ParentCommentId = 0; // 0 in a new thread; a reply names the thread's first comment, 1
    int CommentType = 1; // the service's number for a text comment

    bool operator==(const AdoCommentRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoCommentRequest"))
            .Add("Content", Content).Add("ParentCommentId", ParentCommentId).Add("CommentType", CommentType)
            .Text();
    }
};

} // namespace velmor
