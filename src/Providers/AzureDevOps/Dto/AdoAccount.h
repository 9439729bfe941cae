#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// One organisation the signed-in user belongs to.
struct AdoAccount
{
    QString AccountName;

    bool operator==(const AdoAccount&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoAccount")).Add("AccountName", AccountName).Text(); }
};

} // namespace velmor
