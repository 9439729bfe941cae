#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoPolicyConfiguration.h"

#include <QString>

#include <optional>

namespace velmor {

// One evaluation of a branch policy for a pull request.
struct AdoPolicyEvaluation
{
    QString Status; // "approved", "rejected", "running", "queued", "notApplicable", "broken"
    std::optional<AdoPolicyConfiguration> Configuration;

    bool operator==(const AdoPolicyEvaluation&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoPolicyEvaluation")).Add("Status", Status).Add("Configuration", Configuration).Text();
    }
};

} // namespace velmor
