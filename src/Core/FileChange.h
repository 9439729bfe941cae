#pragma once

#include "Core/FileChangeStatus.h"
#include "Core/FileVersion.h"

#include <optional>

namespace velmor {

// One changed file. At least one of `Old` and `New` is present.
struct FileChange
{
    FileChangeStatus Status = FileChangeStatus::Modified;
    std::optional<FileVersion> Old; // absent for added and untracked files
    std::optional<FileVersion> New; // absent for deleted files
    std::optional<int> Similarity;  // rename or copy score that git reported

    // The new path, or the old one when there is no new version.
    const QString& Path() const { return New ? New->Path : Old->Path; }

    bool operator==(const FileChange&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("FileChange"))
            .Add("Status", Status).Add("Old", Old).Add("New", New).Add("Similarity", Similarity).Add("Path", Path())
            .Text();
    }
};

} // namespace velmor
