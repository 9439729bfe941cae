/*
 * Holds one comment as a plain value, with a default for each member, comparison by content and a
 * text form.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/AzureDevOps/Dto/AdoIdentity.h"

#include <QString>

#include <optional>

namespace velmor {

// One comment of a thread.
struct AdoComment
{
    int Id = 0;
    // Empty when no author is given, so test it before use.
    std::optional<AdoIdentity> Author;
    QString Content; // Markdown
    TimePoint PublishedDate = TimePoint::MinValue();
    QString CommentType; // "system" for what the service writes itself
    bool IsDeleted = false;

    // Compares every member, not just the id: the same comment with edited text is unequal.
    bool operator==(const AdoComment&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoComment"))
            .Add("Id", Id).Add("Author", Author).Add("Content", Content).Add("PublishedDate", PublishedDate)
            .Add("CommentType", CommentType).Add("IsDeleted", IsDeleted)
            .Text();
    }
};

} // namespace velmor
