#pragma once

#include "Git/IRepositoryFactory.h"

namespace velmor {

// The factory of real repositories; stateless, one for the whole process.
class GitRepositoryFactory final : public IRepositoryFactory
{
public:
    QCoro::Task<std::shared_ptr<IGitRepository>> OpenAsync(QString path, std::stop_token token) override;
    std::unique_ptr<IRepositoryWatcher> Watch(std::shared_ptr<IGitRepository> repository) override;
};

} // namespace velmor
