#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GhRepository.h"

#include <QString>

#include <optional>

namespace velmor {

// One end of a pull request.
struct GhBranch
{
    QString Ref; // the branch name without "refs/heads/"
    QString Sha; // the commit the branch points to
    std::optional<GhRepository> Repo; // the repository that holds the branch

    bool operator==(const GhBranch&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhBranch")).Add("Ref", Ref).Add("Sha", Sha).Add("Repo", Repo).Text();
    }
};

} // namespace velmor
