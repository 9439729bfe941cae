#pragma once

#include "Http/HttpResilienceOptions.h"

namespace velmor::test {

// The hosting services' pipeline with a quick, even back-off, so that retried requests
// in tests do not wait seconds.
HttpResilienceOptions QuickHostingPipeline();

} // namespace velmor::test
