#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// What a policy configuration's settings say of it; only the display name is read.
struct AdoPolicySettings
{
    QString DisplayName;

    bool operator==(const AdoPolicySettings&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoPolicySettings")).Add("DisplayName", DisplayName).Text(); }
};

} // namespace velmor
