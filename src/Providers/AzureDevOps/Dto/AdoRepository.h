#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoProject.h"

#include <QString>

#include <optional>

namespace velmor {

// The repository of a pull request, nested in `AdoPullRequest`.
struct AdoRepository
{
    QString Name;
    QString WebUrl; // the repository's web address
    std::optional<AdoProject> Project;

    bool operator==(const AdoRepository&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoRepository"))
            .Add("Name", Name).Add("WebUrl", WebUrl).Add("Project", Project)
            .Text();
    }
};

} // namespace velmor
