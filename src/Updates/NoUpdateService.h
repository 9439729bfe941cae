#pragma once

#include "Updates/IUpdateService.h"

namespace velmor {

// Stands in where no update server is configured: every check fails with a sentence.
class NoUpdateService : public IUpdateService
{
public:
    static NoUpdateService& Instance();

    QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel channel, std::stop_token token) override;
};

} // namespace velmor
