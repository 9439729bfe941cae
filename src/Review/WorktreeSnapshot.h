#pragma once

#include "Foundation/RecordText.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmor {

// What one working-tree path held before a discard, so that undo can put it back exactly.
struct WorktreeSnapshot
{
    QString Path;                      // repository-relative, "/" separators
    std::optional<QByteArray> Content; // the file's bytes, the link's target, or absent: nothing there
    bool IsLink = false;               // the path was a symbolic link; Content is its target

    bool operator==(const WorktreeSnapshot&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("WorktreeSnapshot"))
            .Add("Path", Path)
            .Add("Content", Content ? QStringLiteral("QByteArray") : QString())
            .Add("IsLink", IsLink)
            .Text();
    }
};

} // namespace velmor
