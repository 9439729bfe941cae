#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The two iterations a new thread's comparison showed.
struct AdoIterationContext
{
    int FirstComparingIteration = 0; // the left side
    int SecondComparingIteration = 0; // the right side

    bool operator==(const AdoIterationContext&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoIterationContext"))
            .Add("FirstComparingIteration", FirstComparingIteration)
            .Add("SecondComparingIteration", SecondComparingIteration)
            .Text();
    }
};

} // namespace velmor
