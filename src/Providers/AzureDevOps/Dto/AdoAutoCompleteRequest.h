#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoIdentityRef.h"

namespace velmor {

// The body that turns a pull request's auto-complete on (set by that identity) or off
// (the all-zero identifier). No other member of the pull request is sent.
struct AdoAutoCompleteRequest
{
    AdoIdentityRef AutoCompleteSetBy;

    bool operator==(const AdoAutoCompleteRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoAutoCompleteRequest")).Add("AutoCompleteSetBy", AutoCompleteSetBy).Text();
    }
};

} // namespace velmor
