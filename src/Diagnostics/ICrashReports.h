#pragma once

#include "Diagnostics/CrashReport.h"

#include <QCoroTask>

#include <stop_token>
#include <vector>

namespace velmor {

// The stored crash reports and the hooks that record them. Reports leave the machine
// only through `SendPendingAsync`, which the user asks for.
class ICrashReports
{
public:
    virtual ~ICrashReports() = default;

    // Oldest first. Files that are not crash-report JSON are deleted on the way.
    virtual std::vector<CrashReport> Pending() = 0;
    // Installs the process-wide hooks once; later calls do nothing.
    virtual void RecordUnhandledExceptions() = 0;
    // Sends the stored reports one by one; the number the server accepted.
    virtual QCoro::Task<int> SendPendingAsync(std::stop_token token) = 0;
    virtual void DiscardPending() = 0;
};

} // namespace velmor
