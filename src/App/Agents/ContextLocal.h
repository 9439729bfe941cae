#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// The clone whose local changes a review context shows.
struct ContextLocal
{
    QString Root;                      // the working-tree folder
    std::optional<QString> Branch;     // absent when HEAD is detached
    std::optional<QString> HeadCommit; // absent before the first commit
    QString Changes;                   // "unstaged" or "staged"
    QString Snapshot;                  // the id of the reviewed content

    bool operator==(const ContextLocal&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextLocal"))
            .Add("Root", Root).Add("Branch", Branch).Add("HeadCommit", HeadCommit).Add("Changes", Changes)
            .Add("Snapshot", Snapshot)
            .Text();
    }
};

} // namespace velmor
