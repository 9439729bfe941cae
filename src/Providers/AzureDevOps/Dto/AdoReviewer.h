#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// One reviewer of a pull request with the vote as Azure DevOps counts it.
struct AdoReviewer
{
    QString Id; // the identity's GUID
    QString DisplayName;
    QString UniqueName; // the sign-in name
    int Vote = 0; // 10 approved, 5 with suggestions, 0 none, -5 waiting for the author, -10 rejected
    bool IsRequired = false;

    bool operator==(const AdoReviewer&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoReviewer"))
            .Add("Id", Id).Add("DisplayName", DisplayName).Add("UniqueName", UniqueName).Add("Vote", Vote)
            .Add("IsRequired", IsRequired)
            .Text();
    }
};

} // namespace velmor
