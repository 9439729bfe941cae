#pragma once

#include "Updates/UpdateChannel.h"
#include "Updates/UpdateRelease.h"

#include <QCoroTask>

#include <stop_token>

namespace velmor {

// Asks which release is the latest on a channel. Fails with UpdateCheckException, whose
// message is a sentence for the user, or OperationCanceledException when `token` stops.
class IUpdateService
{
public:
    virtual ~IUpdateService() = default;

    virtual QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel channel, std::stop_token token) = 0;
};

} // namespace velmor
