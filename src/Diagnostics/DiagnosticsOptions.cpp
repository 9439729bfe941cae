#include "Diagnostics/DiagnosticsOptions.h"

#include "Foundation/RecordText.h"

namespace velmor {

QString DiagnosticsOptions::ToString() const
{
    return RecordText(QStringLiteral("DiagnosticsOptions"))
        .Add("Directory", Directory)
        .Add("ServerUrl", ServerUrl.toString())
        .Add("AppVersion", AppVersion)
        .Text();
}

} // namespace velmor
