#pragma once

#include "Foundation/WorkInFlight.h"
#include "Updates/IUpdateService.h"

#include <memory>
#include <utility>

namespace velmor::test {

// An update service whose checks count as work in flight, so that settling the event loop
// (a test's Settle, a probe script's line) waits for the server's answer.
class SettledUpdateService final : public IUpdateService
{
public:
    explicit SettledUpdateService(std::shared_ptr<IUpdateService> inner) : m_inner(std::move(inner)) {}

    QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel channel, std::stop_token token) override
    {
        const WorkInFlight::Scope inFlight;
        const std::shared_ptr<IUpdateService> inner = m_inner;
        QCoro::Task<UpdateRelease> asking = inner->GetLatestAsync(channel, std::move(token));
        UpdateRelease release = co_await std::move(asking);
        co_return release;
    }

private:
    std::shared_ptr<IUpdateService> m_inner;
};

} // namespace velmor::test
