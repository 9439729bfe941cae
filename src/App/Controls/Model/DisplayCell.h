#pragma once

#include "App/Controls/Model/DiffLineKind.h"
#include "Foundation/RecordText.h"

namespace velmor {

// One side of a display row: what it shows and which line of that side's document.
struct DisplayCell
{
    DiffLineKind Kind = DiffLineKind::Filler;
    // Zero-based line of that side's document; -1 when the cell shows no line.
    int Line = -1;

    constexpr bool HasLine() const { return Line >= 0; }

    bool operator==(const DisplayCell&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("DisplayCell")).Add("Kind", Kind).Add("Line", Line).Text(); }
};

} // namespace velmor
