#pragma once

#include "Diagnostics/DiagnosticsOptions.h"
#include "Foundation/ServiceCollection.h"

namespace velmor {

// The named client "crash-reports" for the options' server, and ICrashReports as one
// CrashReporter over it, on the container's time provider (the system clock when nothing
// registered one). Fails with ArgumentException when the server address is not https.
ServiceCollection& AddVelmorDiagnostics(ServiceCollection& services, const DiagnosticsOptions& options);

} // namespace velmor
