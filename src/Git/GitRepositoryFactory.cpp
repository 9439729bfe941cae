#include "Git/GitRepositoryFactory.h"

#include "Git/GitRepository.h"

namespace velmor {

QCoro::Task<std::shared_ptr<IGitRepository>> GitRepositoryFactory::OpenAsync(QString path, std::stop_token token)
{
    co_return co_await GitRepository::OpenAsync(std::move(path), std::move(token));
}

} // namespace velmor
