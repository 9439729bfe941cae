#pragma once

#include "Git/GitRepository.h"

#include "common/Await.h"

namespace velmor::test {

// Opens the clone that contains `path`, for tests.
inline std::shared_ptr<GitRepository> Open(const QString& path)
{
    return Await(GitRepository::OpenAsync(path, {}));
}

} // namespace velmor::test
