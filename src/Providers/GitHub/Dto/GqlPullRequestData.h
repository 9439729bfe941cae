/*
 * Root of a pull-request query's answer, leading through the repository to the pull request.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlRepository.h"

#include <QString>

#include <optional>

namespace velmor {

// The data of the pull-request documents.
struct GqlPullRequestData
{
    // Test this first, then PullRequest inside it, which is optional as well.
    std::optional<GqlRepository> Repository;

    bool operator==(const GqlPullRequestData&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlPullRequestData")).Add("Repository", Repository).Text();
    }
};

} // namespace velmor
