#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A reference to an identity by its id alone, inside request bodies.
struct AdoIdentityRef
{
    QString Id;

    bool operator==(const AdoIdentityRef&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoIdentityRef")).Add("Id", Id).Text();
    }
};

} // namespace velmor
