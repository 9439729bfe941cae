#pragma once

#include "Foundation/RecordText.h"

#include <QString>

#include <optional>

namespace velmor {

// A new review comment on lines of a file (or on the whole file).
struct GhNewCommentRequest
{
    QString Body;
    QString CommitId; // the commit the lines belong to
    QString Path;
    std::optional<int> Line; // last line of the range, 1-based; absent for the whole file
    QString Side; // "LEFT" or "RIGHT"; absent for the whole file
    std::optional<int> StartLine; // first line, 1-based; absent for one line
    QString StartSide; // absent for one line
    QString SubjectType; // "file" for the whole file, else absent

    bool operator==(const GhNewCommentRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhNewCommentRequest"))
            .Add("Body", Body).Add("CommitId", CommitId).Add("Path", Path).Add("Line", Line).Add("Side", Side)
            .Add("StartLine", StartLine).Add("StartSide", StartSide).Add("SubjectType", SubjectType)
            .Text();
    }
};

} // namespace velmor
