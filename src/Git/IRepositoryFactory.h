#pragma once

#include "Git/IGitRepository.h"
#include "Git/IRepositoryWatcher.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <stop_token>

namespace velmor {

// How the rest of Velmor opens repositories (and, with the watcher, watches them).
class IRepositoryFactory
{
public:
    virtual ~IRepositoryFactory() = default;

    // Opens the clone that contains `path`; NotARepositoryException when there is none.
    virtual QCoro::Task<std::shared_ptr<IGitRepository>> OpenAsync(QString path, std::stop_token token) = 0;
    // A new watcher of a repository that this factory opened (ArgumentException for any
    // other), on the system clock and watching the file system where it can.
    virtual std::unique_ptr<IRepositoryWatcher> Watch(std::shared_ptr<IGitRepository> repository) = 0;
};

} // namespace velmor
