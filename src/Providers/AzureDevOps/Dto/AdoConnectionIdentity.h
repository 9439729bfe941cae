#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The signed-in user as an organisation's connection data names it.
struct AdoConnectionIdentity
{
    QString Id; // the identity's GUID, kept as text
    QString ProviderDisplayName;

    bool operator==(const AdoConnectionIdentity&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoConnectionIdentity")).Add("Id", Id).Add("ProviderDisplayName", ProviderDisplayName).Text();
    }
};

} // namespace velmor
