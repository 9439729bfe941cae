#pragma once

#include "App/Controls/Model/DisplayCell.h"
#include "App/Controls/Model/HunkHeader.h"

#include <optional>

namespace velmor {

// One row of a file's diff, shared by every pane, the gutter, the renderers, the minimap
// and the ruler. Each pane shows exactly one text line per row.
struct DisplayRow
{
    DisplayCell Left;
    DisplayCell Right;
    // Unchanged lines folded into this row; 0 for every other row.
    int CollapsedCount = 0;
    // The card this row is reserved for.
    std::optional<QString> ThreadId;
    // Cards anchored to the folded lines, on both sides; 0 for every other row.
    int CollapsedThreads = 0;
    // Set on hunk header rows only.
    std::optional<HunkHeader> Header;

    bool IsHunkHeader() const { return Header.has_value(); }
    bool IsDecoration() const { return CollapsedCount > 0 || Header.has_value(); }
    bool IsCollapsed() const { return CollapsedCount > 0; }
    bool IsThread() const { return ThreadId.has_value(); }

    bool operator==(const DisplayRow&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("DisplayRow"))
            .Add("Left", Left)
            .Add("Right", Right)
            .Add("CollapsedCount", CollapsedCount)
            .Add("ThreadId", ThreadId)
            .Add("CollapsedThreads", CollapsedThreads)
            .Add("Header", Header)
            .Text();
    }
};

} // namespace velmor
