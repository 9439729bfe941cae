/*
 * Renders the server address and the running build's version as one text.
 */
#include "Updates/UpdatesOptions.h"

#include "Foundation/RecordText.h"

namespace velmor {

QString UpdatesOptions::ToString() const
{
    return RecordText(QStringLiteral("UpdatesOptions")).Add("ServerUrl", ServerUrl.toString()).Add("AppVersion", AppVersion).Text();
}

} // namespace velmor
