#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The signed-in user's profile.
struct AdoProfile
{
    QString Id; // the member id; discovery needs it
    QString DisplayName;
    QString EmailAddress;

    bool operator==(const AdoProfile&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoProfile"))
            .Add("Id", Id).Add("DisplayName", DisplayName).Add("EmailAddress", EmailAddress)
            .Text();
    }
};

} // namespace velmor
