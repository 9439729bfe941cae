#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// What `git mergetool` starts at present, in one sentence, and whether that is this
// program as registered.
struct MergetoolStatus
{
    QString Sentence;
    bool Registered = false;

    bool operator==(const MergetoolStatus&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("MergetoolStatus")).Add("Sentence", Sentence).Add("Registered", Registered).Text();
    }
};

} // namespace velmor
