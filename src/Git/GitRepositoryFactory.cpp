/*
 * Opens repositories and creates the watchers that observe them. Opening is passed on to
 * GitRepository. Watching needs that concrete type, so a null pointer or another implementation of
 * the interface ends in an ArgumentException; otherwise the watcher receives the shared pointer.
 */
#include "Git/GitRepositoryFactory.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitRepository.h"
#include "Git/RepositoryWatcher.h"

namespace velmor {

QCoro::Task<std::shared_ptr<IGitRepository>> GitRepositoryFactory::OpenAsync(QString path, std::stop_token token)
{
    co_return co_await GitRepository::OpenAsync(std::move(path), std::move(token));
}

std::unique_ptr<IRepositoryWatcher> GitRepositoryFactory::Watch(std::shared_ptr<IGitRepository> repository)
{
    auto opened = std::dynamic_pointer_cast<GitRepository>(std::move(repository));
    if (!opened)
        throw ArgumentException(QStringLiteral("The repository was not opened by this factory."), QStringLiteral("repository"));
    return std::make_unique<RepositoryWatcher>(std::move(opened), TimeProvider::System(), false);
}

} // namespace velmor
