#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A commit named by an iteration.
struct AdoCommitRef
{
    QString CommitId; // the full object id

    bool operator==(const AdoCommitRef&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoCommitRef")).Add("CommitId", CommitId).Text();
    }
};

} // namespace velmor
