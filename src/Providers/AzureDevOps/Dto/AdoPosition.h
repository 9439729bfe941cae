#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A position in a file: the line and the character in it, both counted from 1.
struct AdoPosition
{
    int Line = 0;
    int Offset = 0;

    bool operator==(const AdoPosition&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoPosition")).Add("Line", Line).Add("Offset", Offset).Text();
    }
};

} // namespace velmor
