#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// An Azure DevOps identity as answers carry it: the creator of a pull request, the author
// of a comment or an iteration.
struct AdoIdentity
{
    QString Id; // the identity's GUID
    QString DisplayName;
    QString UniqueName; // the sign-in name

    bool operator==(const AdoIdentity&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoIdentity"))
            .Add("Id", Id).Add("DisplayName", DisplayName).Add("UniqueName", UniqueName)
            .Text();
    }
};

} // namespace velmor
