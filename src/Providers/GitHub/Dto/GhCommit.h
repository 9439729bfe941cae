#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A commit named by its id.
struct GhCommit
{
    QString Sha;

    bool operator==(const GhCommit&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhCommit")).Add("Sha", Sha).Text();
    }
};

} // namespace velmor
