#pragma once

#include "App/Controls/Model/DiffLineKind.h"
#include "App/Controls/Model/DiffSide.h"
#include "Foundation/RecordText.h"

namespace velmor {

// The cell that one pane shows for a row, with the side its line belongs to.
struct ResolvedCell
{
    DiffSide Side = DiffSide::Left;
    DiffLineKind Kind = DiffLineKind::Filler;
    int Line = -1;

    bool operator==(const ResolvedCell&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("ResolvedCell")).Add("Side", Side).Add("Kind", Kind).Add("Line", Line).Text(); }
};

} // namespace velmor
