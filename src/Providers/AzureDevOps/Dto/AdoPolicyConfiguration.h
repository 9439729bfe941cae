/*
 * Holds one branch policy's two flags with its optional type and settings; the JSON reader fills
 * the fields by position, so swapping IsEnabled and IsBlocking here alone would compile and
 * exchange their meaning.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoPolicySettings.h"
#include "Providers/AzureDevOps/Dto/AdoPolicyType.h"

#include <optional>

namespace velmor {

// The branch-policy configuration an evaluation evaluated.
struct AdoPolicyConfiguration
{
    bool IsEnabled = false;
    bool IsBlocking = false;
    std::optional<AdoPolicyType> Type;
    std::optional<AdoPolicySettings> Settings;

    bool operator==(const AdoPolicyConfiguration&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoPolicyConfiguration"))
            .Add("IsEnabled", IsEnabled).Add("IsBlocking", IsBlocking).Add("Type", Type).Add("Settings", Settings)
            .Text();
    }
};

} // namespace velmor
