#pragma once

#include "Updates/IUpdateService.h"

#include <memory>

namespace velmor {

// Stands in where no update server is configured: every check fails with a sentence.
class NoUpdateService : public IUpdateService
{
public:
    static NoUpdateService& Instance();
    // The same stand-in as a handle that owns nothing: it lives as long as the process.
    static std::shared_ptr<IUpdateService> Shared();

    QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel channel, std::stop_token token) override;
};

} // namespace velmor
