#pragma once

#include "App/Agents/ContextHunk.h"

namespace velmor {

// One changed file of a review context.
struct ContextFile
{
    QString Path;                   // the new path; the old one for a deleted file
    std::optional<QString> OldPath; // only when the left path differs
    QString Status;                 // the lower-cased file status: "added", "renamed", …
    std::optional<QString> Skipped; // why there are no hunks: "binary", "image", "too-large"
    std::vector<ContextHunk> Hunks;

    bool operator==(const ContextFile&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextFile"))
            .Add("Path", Path).Add("OldPath", OldPath).Add("Status", Status).Add("Skipped", Skipped).Add("Hunks", Hunks)
            .Text();
    }
};

} // namespace velmor
