/*
 * Describes where a review thread sits in the diff, whether it is settled, and the first page of
 * its talk. Current and original positions are kept side by side.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlComment.h"
#include "Providers/GitHub/Dto/GqlConnection.h"

#include <QString>

#include <optional>

namespace velmor {

// A review thread with its position and comments.
struct GqlReviewThread
{
    QString Id; // the node id
    bool IsResolved = false;
    bool IsOutdated = false;
    QString Path;
    QString DiffSide;
    QString StartDiffSide;
    // An outdated thread may have no line in the current diff; OriginalLine then still tells where
    // it began.
    std::optional<int> Line;
    std::optional<int> StartLine;
    std::optional<int> OriginalLine;
    std::optional<int> OriginalStartLine;
    // This is a page of its own, so PageInfo may announce further comments.
    std::optional<GqlConnection<GqlComment>> Comments;
    QString SubjectType; // "FILE" for a thread on the whole file

    bool operator==(const GqlReviewThread&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlReviewThread"))
            .Add("Id", Id).Add("IsResolved", IsResolved).Add("IsOutdated", IsOutdated).Add("Path", Path)
            .Add("DiffSide", DiffSide).Add("StartDiffSide", StartDiffSide).Add("Line", Line)
            .Add("StartLine", StartLine).Add("OriginalLine", OriginalLine).Add("OriginalStartLine", OriginalStartLine)
            .Add("Comments", Comments).Add("SubjectType", SubjectType)
            .Text();
    }
};

} // namespace velmor
