#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The body of a thread's status change. The same key carries a number when a thread is
// created; here it is the status name ("fixed", "active", …).
struct AdoThreadStatusRequest
{
    QString Status;

    bool operator==(const AdoThreadStatusRequest&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoThreadStatusRequest")).Add("Status", Status).Text(); }
};

} // namespace velmor
