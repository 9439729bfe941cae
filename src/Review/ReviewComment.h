#pragma once

#include "Foundation/TimePoint.h"
#include "Review/ReviewIdentity.h"

namespace velmor {

// One published comment of a thread.
struct ReviewComment
{
    QString Id; // the service's id, handed back as it is
    ReviewIdentity Author;
    QString Content; // Markdown
    TimePoint PublishedAt;
    bool IsSystem = false; // written by the service, not by a person

    bool operator==(const ReviewComment&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewComment"))
            .Add("Id", Id).Add("Author", Author).Add("Content", Content).Add("PublishedAt", PublishedAt)
            .Add("IsSystem", IsSystem)
            .Text();
    }
};

} // namespace velmor
