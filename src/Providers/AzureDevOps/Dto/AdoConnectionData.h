#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoConnectionIdentity.h"

#include <optional>

namespace velmor {

// An organisation's connection data; only who is signed in is read.
struct AdoConnectionData
{
    std::optional<AdoConnectionIdentity> AuthenticatedUser;

    bool operator==(const AdoConnectionData&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoConnectionData")).Add("AuthenticatedUser", AuthenticatedUser).Text();
    }
};

} // namespace velmor
