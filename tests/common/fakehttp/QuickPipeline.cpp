#include "fakehttp/QuickPipeline.h"

namespace velmor::test {

HttpResilienceOptions QuickHostingPipeline()
{
    HttpResilienceOptions options = HttpResilienceOptions::HostingService();
    options.UseJitter = false;
    options.BaseDelay = std::chrono::milliseconds(1);
    return options;
}

} // namespace velmor::test
