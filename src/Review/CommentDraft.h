#pragma once

#include "Foundation/TimePoint.h"
#include "Review/CommentOrigin.h"
#include "Review/ThreadAnchor.h"

#include <QMetaType>

#include <optional>

namespace velmor {

// An unpublished comment or reply of the user's pending review.
struct CommentDraft
{
    QString Id;
    QString Content; // Markdown
    TimePoint CreatedAt;
    std::optional<QString> ThreadId;    // the thread it replies to; absent for a new thread
    std::optional<ThreadAnchor> Anchor; // where a new thread goes; absent for a reply or a pull-request thread
    int Iteration = 0;                  // the iteration whose comparison the anchor's lines come from
    std::optional<int> BaseIteration;   // absent when that iteration was compared with the target branch
    std::optional<CommentOrigin> Origin;

    bool IsReply() const { return ThreadId.has_value(); }

    bool operator==(const CommentDraft&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("CommentDraft"))
            .Add("Id", Id).Add("Content", Content).Add("CreatedAt", CreatedAt).Add("ThreadId", ThreadId)
            .Add("Anchor", Anchor).Add("Iteration", Iteration).Add("BaseIteration", BaseIteration)
            .Add("Origin", Origin).Add("IsReply", IsReply())
            .Text();
    }
};

} // namespace velmor

// Views read lists of these inside QVariants.
Q_DECLARE_METATYPE(velmor::CommentDraft)
