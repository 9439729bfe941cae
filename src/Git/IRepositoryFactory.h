#pragma once

#include "Git/IGitRepository.h"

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
};

} // namespace velmor
