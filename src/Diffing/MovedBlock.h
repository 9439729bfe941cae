#pragma once

#include "Core/LineRange.h"
#include "Foundation/RecordText.h"

namespace velmor {

// Deleted lines that reappear as added lines, possibly in another file. The file members
// are indices into the list of diffs that was searched; `From` and `To` have equal counts.
struct MovedBlock
{
    int FromFile = 0;
    LineRange From;
    int ToFile = 0;
    LineRange To;

    bool operator==(const MovedBlock&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("MovedBlock")).Add("FromFile", FromFile).Add("From", From).Add("ToFile", ToFile).Add("To", To).Text();
    }
};

} // namespace velmor
