#pragma once

#include <QLatin1String>

namespace velmor {

// The hosts of Azure DevOps Services, the only Azure DevOps that Velmor recognises (there
// are no configurable or on-premises hosts).
struct AzureDevOpsHosts
{
    // Web pages, git over https and the REST API: https://dev.azure.com/ORGANISATION/…
    static constexpr QLatin1String Cloud{"dev.azure.com"};
    // The older form with the organisation in the host: https://ORGANISATION.visualstudio.com/…
    static constexpr QLatin1String LegacySuffix{".visualstudio.com"};
    // git over SSH, for the two forms.
    static constexpr QLatin1String Ssh{"ssh.dev.azure.com"};
    static constexpr QLatin1String LegacySsh{"vs-ssh.visualstudio.com"};
    // The profile and accounts services, for account discovery.
    static constexpr QLatin1String Profile{"app.vssps.visualstudio.com"};
};

} // namespace velmor
