#pragma once

#include "Http/HttpClientFactory.h"
#include "Http/HttpResilienceOptions.h"

#include <memory>
#include <optional>
#include <vector>

namespace velmor::test {

class FakeHttpServer;

// The hosting services' pipeline with a quick, even back-off, so that retried requests
// in tests do not wait seconds.
HttpResilienceOptions QuickHostingPipeline();

// A factory on the system clock that sends each server's host (the server's name) to that
// server, with the hosting-service client `client` on `pipeline`, the quick one when none
// is given.
std::unique_ptr<HttpClientFactory> LoopbackHostingFactory(const QString& client, const std::vector<const FakeHttpServer*>& servers,
                                                          std::optional<HttpResilienceOptions> pipeline);

} // namespace velmor::test
