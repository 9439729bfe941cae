#pragma once

#include "Desktop/AuthenticationSettings.h"

namespace velmor {

// The optional configuration file beside the executable, "appsettings.Development.json":
// JSON whose keys match without regard to letter case; unknown keys are ignored.
struct AppConfiguration
{
    AuthenticationSettings Authentication = AuthenticationSettings::Default();

    static const QString FileName; // "appsettings.Development.json"

    // The configuration in `folder`, the defaults when there is no file. A file that is
    // not valid JSON (comments are allowed) or whose top level is no object fails with
    // FormatException naming the file; one that cannot be read with IOException.
    static AppConfiguration Load(const QString& folder);

    bool operator==(const AppConfiguration&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AppConfiguration")).Add("Authentication", Authentication).Text();
    }
};

} // namespace velmor
