#pragma once

#include "Core/LineEnding.h"
#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// One line of a decoded text: its characters without the terminator, and the terminator.
struct TextLine
{
    QString Text;
    LineEnding Ending = LineEnding::None;

    bool operator==(const TextLine&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("TextLine")).Add("Text", Text).Add("Ending", Ending).Text(); }
};

} // namespace velmor
