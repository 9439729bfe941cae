#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlCommit.h"

#include <QString>

#include <optional>

namespace velmor {

// A node of a pull request's commits.
struct GqlCommitNode
{
    std::optional<GqlCommit> Commit;

    bool operator==(const GqlCommitNode&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlCommitNode")).Add("Commit", Commit).Text();
    }
};

} // namespace velmor
