/*
 * Answers update checks with a fixed failure, through one process-wide object.
 */
#include "Updates/NoUpdateService.h"

#include "Updates/UpdateCheckException.h"

namespace velmor {

NoUpdateService& NoUpdateService::Instance()
{
    static NoUpdateService instance;
    return instance;
}

std::shared_ptr<IUpdateService> NoUpdateService::Shared()
{
    // The empty owner means no reference count and no deleter, so dropping the handle never
    // deletes the static object.
    return std::shared_ptr<IUpdateService>(std::shared_ptr<void>(), &Instance());
}

QCoro::Task<UpdateRelease> NoUpdateService::GetLatestAsync(UpdateChannel, std::stop_token)
{
    throw UpdateCheckException(QStringLiteral("This copy of Velmor has nowhere to look for updates."));
    // Not reached; a co_return makes this a coroutine, so the exception is delivered through the
    // task.
    co_return UpdateRelease{*ReleaseVersion::TryParse(QStringLiteral("0.0"))};
}

} // namespace velmor
