#pragma once

#include "Review/RepositoryRef.h"

namespace velmor {

// Where a pull request lives: its repository and its number there.
struct PullRequestRef
{
    RepositoryRef Repository;
    int Number = 0;

    bool operator==(const PullRequestRef&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("PullRequestRef")).Add("Repository", Repository).Add("Number", Number).Text();
    }
};

} // namespace velmor
