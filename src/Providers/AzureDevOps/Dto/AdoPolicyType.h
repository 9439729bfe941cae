#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The kind of a policy ("Minimum number of reviewers", "Build", …).
struct AdoPolicyType
{
    QString DisplayName;

    bool operator==(const AdoPolicyType&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoPolicyType")).Add("DisplayName", DisplayName).Text(); }
};

} // namespace velmor
